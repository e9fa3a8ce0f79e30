#pragma once
// The per-note audit chain: every action on a note is an entry whose hash covers the previous
// entry's hash and the entry's own fields, so a removed, reordered or altered entry shows.
//
//   quillary::AuditEntry e = quillary::appendAudit(db, visitId, actor, "date-set", "2026-07-06");
//   quillary::ChainCheck check = quillary::verifyChain(quillary::listAudit(db, visitId));
//   if (!check.ok) show(*check.brokenAt, *check.reason);
//
// To store an action and its entries together, call appendAudit inside db.transaction(...).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/json.h"
#include "records/workspace_db.h"

namespace quillary {

// prevHash of the first entry of every chain: sixty-four "0".
inline const std::string genesisHash(64, '0');

inline constexpr const char* kChainEntryMissing = "An entry is missing.";
inline constexpr const char* kChainEntryOutOfOrder = "An entry does not follow the one before it.";
inline constexpr const char* kChainEntryChanged = "An entry was changed after it was written.";

struct AuditEntry {
  std::string id;  // noteId + ":" + seq
  std::string noteId;
  std::int64_t seq = 0;
  std::string ts;
  std::string actor;
  std::string action;
  std::string detail;
  std::string prevHash;
  std::string hash;

  Json toJson() const;
  static AuditEntry fromJson(const Json& json);
  bool operator==(const AuditEntry&) const = default;
};

struct ChainCheck {
  bool ok = true;
  std::optional<std::int64_t> brokenAt;  // when not ok: position counted from 0 in seq order
  std::optional<std::string> reason;     // when not ok: one of the kChainEntry... messages

  Json toJson() const;
  static ChainCheck fromJson(const Json& json);
  bool operator==(const ChainCheck&) const = default;
};

struct SealRequest {
  std::string noteId;
  std::string actor;
  std::string action;
  std::optional<std::string> detail;  // "" when absent
  std::optional<TimePoint> at;        // now when absent
};

// ["noteId",seq,"ts","actor","action","detail"] with no white space; ts in the normalised ISO
// form (as written when it cannot be read). Strings are escaped as JSON with only the escapes
// \" \\ \b \f \n \r \t, and \u00xx for the other characters below U+0020; all else is literal.
std::string canonicalEntryText(const AuditEntry& entry);

// A new entry following `previous` (or the first of its chain); stores nothing.
AuditEntry sealEntry(const std::optional<AuditEntry>& previous, const SealRequest& request);

// Appends one entry to the note's chain and returns it. Reading the chain and writing the entry
// are one write transaction, so two appends for one note can never take the same seq.
AuditEntry appendAudit(const WorkspaceDb& db, std::string_view noteId, std::string_view actor,
                       std::string_view action, std::string_view detail = "");

// The note's entries in ascending seq order.
std::vector<AuditEntry> listAudit(const WorkspaceDb& db, std::string_view noteId);

// Checks one note's entries; never fails.
ChainCheck verifyChain(std::vector<AuditEntry> entries);

}  // namespace quillary
