/*
 * Tests the JSON form of the record types: fields written in a fixed order, optional fields left
 * out or written as null, and every record reading back equal. expectExactRoundTrip checks one
 * record against its expected text in both directions. The later tests cover the name of each enum
 * state, and what reading gives for a name it does not know or for the wrong case.
 */
#include "records/record_types.h"

#include <gtest/gtest.h>

#include "records/audit.h"
#include "records/visit.h"

namespace quillary {
namespace {

// Each record is written with its fields in table order, absent optional fields left out, and
// reads back equal; the JSON text also reads back to the same text.
template <typename Record>
void expectExactRoundTrip(const Record& record, const std::string& expectedJson) {
  Json json = record.toJson();
  // dump() without indent gives compact text, so this compares key order and spacing as well as
  // the values.
  EXPECT_EQ(json.dump(), expectedJson);
  EXPECT_EQ(Record::fromJson(json), record);
  // Parsing the expected text and writing it again must give the same text, so a reader that drops
  // or renames a field fails here even if writing is correct.
  EXPECT_EQ(Record::fromJson(Json::parse(expectedJson)).toJson().dump(), expectedJson);
}

TEST(RecordTypes, WorkspaceWritesPracticeFieldsOnlyWhenPresent) {
  expectExactRoundTrip(
      Workspace{.id = "w_0a1b2c3d4e5f6071",
                .name = "My practice",
                .kind = WorkspaceKind::Practice,
                .accountId = "acc_42",
                .email = "",
                .createdAt = "2026-07-06T14:03:22.123Z"},
      R"({"id":"w_0a1b2c3d4e5f6071","name":"My practice","kind":"practice","accountId":"acc_42",)"
      R"("email":"","createdAt":"2026-07-06T14:03:22.123Z"})");
  // A sample workspace with no accountId or email leaves both keys out, while the practice case
  // above writes its empty email as "".
  expectExactRoundTrip(Workspace{.id = "w_1",
                                 .name = "Synthetic records",
                                 .kind = WorkspaceKind::Sample,
                                 .createdAt = "2026-07-06T14:03:22.123Z"},
                       R"({"id":"w_1","name":"Synthetic records","kind":"sample",)"
                       R"("createdAt":"2026-07-06T14:03:22.123Z"})");
}

TEST(RecordTypes, PrefRecordKeepsItsValue) {
  expectExactRoundTrip(PrefRecord{.id = "current", .v = "w_1"}, R"({"id":"current","v":"w_1"})");
  // An empty value is still written rather than dropped.
  expectExactRoundTrip(PrefRecord{.id = "current", .v = ""}, R"({"id":"current","v":""})");
}

TEST(RecordTypes, PatientWritesUnknownBirthDateAsNullAndKeepsCarriedOrder) {
  // dob and source are left at their defaults: an unknown birth date is written as null, carried
  // as {}, and source as "created".
  Patient unknown{.id = "p_1", .name = "Ann Lee", .createdAt = "2026-07-06T14:03:22.123Z"};
  expectExactRoundTrip(
      unknown, R"({"id":"p_1","name":"Ann Lee","dob":null,)"
               R"("createdAt":"2026-07-06T14:03:22.123Z","carried":{},"source":"created"})");

  Patient known = unknown;
  known.dob = "1975-05-09";
  known.source = PatientSource::Imported;
  known.carried["Insurance"] = "Acme Health";
  known.carried["Employer"] = "Harbour Works";
  known.carried["Insurance"] = "Blue Shore";  // overwriting keeps the label's place
  // carried keeps insertion order, not sorted order, so Insurance, added first, stays before
  // Employer.
  expectExactRoundTrip(known, R"({"id":"p_1","name":"Ann Lee","dob":"1975-05-09",)"
                              R"("createdAt":"2026-07-06T14:03:22.123Z",)"
                              R"("carried":{"Insurance":"Blue Shore","Employer":"Harbour Works"},)"
                              R"("source":"imported"})");
}

TEST(RecordTypes, StoredFileCarriesItsBytesAsBinary) {
  StoredFile file{.id = "f_1",
                  .name = "dictation-v_1.webm",
                  .type = "audio/webm",
                  .blob = {0x00, 0xff, 0x1a, 0x45, 0xdf, 0xa3},
                  .createdAt = "2026-07-06T14:03:22.123Z"};
  // Key order is read through items(), and blob must hold a JSON binary value before the record is
  // read back.
  Json json = file.toJson();
  std::vector<std::string> keys;
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "type", "blob", "createdAt"}));
  ASSERT_TRUE(json["blob"].is_binary());
  EXPECT_EQ(StoredFile::fromJson(json), file);
}

TEST(RecordTypes, AuditEntryAndChainCheck) {
  AuditEntry entry{.id = "v_1:0",
                   .noteId = "v_1",
                   .seq = 0,
                   .ts = "2026-07-06T14:03:22.123Z",
                   .actor = "Signed-in clinician",
                   .action = "created",
                   .detail = "visit 1",
                   .prevHash = genesisHash,
                   .hash = std::string(64, 'a')};
  // The hash is 64 'a's because only storage is checked here, not chain validity.
  expectExactRoundTrip(entry, R"({"id":"v_1:0","noteId":"v_1","seq":0,)"
                              R"("ts":"2026-07-06T14:03:22.123Z","actor":"Signed-in clinician",)"
                              R"("action":"created","detail":"visit 1","prevHash":")" +
                                  genesisHash + R"(","hash":")" + std::string(64, 'a') + R"("})");

  // A passing ChainCheck writes only ok; brokenAt and reason appear only when the check fails.
  expectExactRoundTrip(ChainCheck{}, R"({"ok":true})");
  expectExactRoundTrip(ChainCheck{false, 2, kChainEntryMissing},
                       R"({"ok":false,"brokenAt":2,"reason":"An entry is missing."})");
}

TEST(RecordTypes, StatesAreStoredByName) {
  // Each state must map to its lower-case name and back again.
  for (const auto& [status, name] :
       {std::pair{VisitStatus::Draft, "draft"}, std::pair{VisitStatus::Finalized, "finalized"},
        std::pair{VisitStatus::Imported, "imported"}}) {
    EXPECT_EQ(visitStatusName(status), name);
    EXPECT_EQ(visitStatusFromName(name), status) << name;
  }
  for (const auto& [source, name] : {std::pair{VisitSource::Dictated, "dictated"},
                                     std::pair{VisitSource::Imported, "imported"}}) {
    EXPECT_EQ(visitSourceName(source), name);
    EXPECT_EQ(visitSourceFromName(name), source) << name;
  }
  for (const auto& [status, name] :
       {std::pair{PlanStatus::Draft, "draft"}, std::pair{PlanStatus::Approved, "approved"}}) {
    EXPECT_EQ(planStatusName(status), name);
    EXPECT_EQ(planStatusFromName(name), status) << name;
  }
  for (const auto& [source, name] : {std::pair{PatientSource::Created, "created"},
                                     std::pair{PatientSource::Imported, "imported"}}) {
    EXPECT_EQ(patientSourceName(source), name);
    EXPECT_EQ(patientSourceFromName(name), source) << name;
  }
  for (const auto& [kind, name] : {std::pair{WorkspaceKind::Practice, "practice"},
                                   std::pair{WorkspaceKind::Sample, "sample"}}) {
    EXPECT_EQ(workspaceKindName(kind), name);
    EXPECT_EQ(workspaceKindFromName(name), kind) << name;
  }
  // A workspace of a kind not known holds no synthetic records.
  EXPECT_EQ(Workspace::fromJson(Json{{"id", "w_1"}, {"kind", "Sample"}}).kind,
            WorkspaceKind::Practice);
  // Empty, differently cased, unknown and trailing-space names all read as no value.
  for (const char* unknown : {"", "Draft", "final", "approved "}) {
    EXPECT_FALSE(visitStatusFromName(unknown)) << unknown;
    EXPECT_FALSE(planStatusFromName(unknown)) << unknown;
  }
}

TEST(RecordTypes, AVisitInAStateNotKnownIsNeverOpenForChange) {
  const Json stored = Json::parse(R"({"id":"v_1","status":"archived","source":"scanned",)"
                                  R"("plan":{"text":"2x/wk","status":"pending"}})");
  // Unknown names fall back per field: status becomes Imported, source becomes Dictated and the
  // plan's status becomes Draft.
  const Visit visit = Visit::fromJson(stored);
  EXPECT_EQ(visit.status, VisitStatus::Imported);
  EXPECT_EQ(visit.source, VisitSource::Dictated);
  ASSERT_TRUE(visit.plan);
  EXPECT_EQ(visit.plan->status, PlanStatus::Draft);
  // The fallback values round-trip, so a record saved again keeps them.
  EXPECT_EQ(Visit::fromJson(visit.toJson()), visit);
  // A known status reads as written even when most other fields are absent.
  EXPECT_EQ(Visit::fromJson(Json::parse(R"({"id":"v_2","status":"finalized"})")).status,
            VisitStatus::Finalized);
}

}  // namespace
}  // namespace quillary
