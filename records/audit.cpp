/*
 * Builds, stores and checks a hash chain of audit entries for each note. sealEntry numbers a new
 * entry after the last one and hashes the previous hash plus canonicalEntryText. appendAudit reads
 * the chain with listAudit and stores the sealed entry inside one transaction, and verifyChain
 * recomputes every hash from the genesis value forward. The canonical text must stay byte-for-byte
 * stable, since any change to it makes already stored entries fail verification.
 */
#include "records/audit.h"

#include <algorithm>

#include "common/hash.h"
#include "records/record_types.h"

namespace quillary {
namespace {

void appendQuoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default: {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 0x0f];
        } else {
          out += c;
        }
      }
    }
  }
  out += '"';
}

std::string text(const Json& json, const char* key) {
  return fieldOr<std::string>(json, key, std::string());
}

// The previous hash is prefixed as plain hex text, so each hash covers its predecessor's, and a
// change anywhere earlier alters every later hash.
std::string entryHash(const std::string& prevHash, const AuditEntry& entry) {
  return sha256Hex(prevHash + canonicalEntryText(entry));
}

}  // namespace

Json AuditEntry::toJson() const {
  Json json = Json::object();
  json["id"] = id;
  json["noteId"] = noteId;
  json["seq"] = seq;
  json["ts"] = ts;
  json["actor"] = actor;
  json["action"] = action;
  json["detail"] = detail;
  json["prevHash"] = prevHash;
  json["hash"] = hash;
  return json;
}

AuditEntry AuditEntry::fromJson(const Json& json) {
  return AuditEntry{.id = text(json, "id"),
                    .noteId = text(json, "noteId"),
                    .seq = fieldOr<std::int64_t>(json, "seq", 0),
                    .ts = text(json, "ts"),
                    .actor = text(json, "actor"),
                    .action = text(json, "action"),
                    .detail = text(json, "detail"),
                    .prevHash = text(json, "prevHash"),
                    .hash = text(json, "hash")};
}

Json ChainCheck::toJson() const {
  Json json = Json::object();
  json["ok"] = ok;
  if (brokenAt) json["brokenAt"] = *brokenAt;
  if (reason) json["reason"] = *reason;
  return json;
}

ChainCheck ChainCheck::fromJson(const Json& json) {
  return ChainCheck{.ok = fieldOr<bool>(json, "ok", false),
                    .brokenAt = optionalField<std::int64_t>(json, "brokenAt"),
                    .reason = optionalField<std::string>(json, "reason")};
}

// id, prevHash and hash are left out: prevHash enters through entryHash, and id is set only after
// hashing. ts is normalised before hashing, falling back to the raw string when it cannot be read.
std::string canonicalEntryText(const AuditEntry& entry) {
  std::string out = "[";
  appendQuoted(out, entry.noteId);
  out += ',';
  out += std::to_string(entry.seq);
  out += ',';
  appendQuoted(out, normaliseIso(entry.ts).value_or(entry.ts));
  out += ',';
  appendQuoted(out, entry.actor);
  out += ',';
  appendQuoted(out, entry.action);
  out += ',';
  appendQuoted(out, entry.detail);
  out += ']';
  return out;
}

AuditEntry sealEntry(const std::optional<AuditEntry>& previous, const SealRequest& request) {
  AuditEntry entry;
  entry.noteId = request.noteId;
  // A first entry gets seq 0 and the genesis prevHash; otherwise seq 5 follows seq 4, chained to
  // that entry's hash.
  entry.seq = previous ? previous->seq + 1 : 0;
  entry.ts = isoTimestamp(request.at ? *request.at : now());
  entry.actor = request.actor;
  entry.action = request.action;
  entry.detail = request.detail.value_or("");
  entry.prevHash = previous ? previous->hash : genesisHash;
  entry.hash = entryHash(entry.prevHash, entry);
  entry.id = entry.noteId + ":" + std::to_string(entry.seq);
  return entry;
}

std::vector<AuditEntry> listAudit(const WorkspaceDb& db, std::string_view noteId) {
  std::vector<AuditEntry> entries;
  // Keeps only records whose noteId is a string equal to the requested note. stable_sort then
  // leaves records with equal seq in the order the store returned them.
  for (const Json& record : db.allWhere(kAuditStore, "noteId", noteId)) {
    auto it = record.find("noteId");
    if (it == record.end() || !it->is_string() || it->get_ref<const std::string&>() != noteId) {
      continue;
    }
    entries.push_back(AuditEntry::fromJson(record));
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const AuditEntry& a, const AuditEntry& b) { return a.seq < b.seq; });
  return entries;
}

AuditEntry appendAudit(const WorkspaceDb& db, std::string_view noteId, std::string_view actor,
                       std::string_view action, std::string_view detail) {
  // Reading the last entry and writing its successor inside one transaction keeps the seq and
  // prevHash taken from the read valid when the put lands.
  return db.transaction([&] {
    std::vector<AuditEntry> chain = listAudit(db, noteId);
    std::optional<AuditEntry> last;
    if (!chain.empty()) last = chain.back();
    AuditEntry entry = sealEntry(last, SealRequest{.noteId = std::string(noteId),
                                                   .actor = std::string(actor),
                                                   .action = std::string(action),
                                                   .detail = std::string(detail),
                                                   .at = std::nullopt});
    db.put(kAuditStore, entry.toJson());
    return entry;
  });
}

// Sorts its own copy, then walks positions from 0. A seq that differs from its position reports a
// missing entry, a wrong prevHash an out-of-order one, and a differing recomputed hash a changed
// one. Seqs 0,1,3 break at position 2 as missing; duplicate seqs 0,0 break at position 1 the same
// way. An empty list is ok.
ChainCheck verifyChain(std::vector<AuditEntry> entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const AuditEntry& a, const AuditEntry& b) { return a.seq < b.seq; });
  std::string expected = genesisHash;
  for (std::size_t n = 0; n < entries.size(); ++n) {
    const AuditEntry& e = entries[n];
    auto position = static_cast<std::int64_t>(n);
    if (e.seq != position) return ChainCheck{false, position, kChainEntryMissing};
    if (e.prevHash != expected) return ChainCheck{false, position, kChainEntryOutOfOrder};
    if (entryHash(expected, e) != e.hash) return ChainCheck{false, position, kChainEntryChanged};
    expected = e.hash;
  }
  return ChainCheck{};
}

}  // namespace quillary
