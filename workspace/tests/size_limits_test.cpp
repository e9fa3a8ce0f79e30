// The size limits of what is stored: at the limit the operation stores what it was given; one
// past it, or a value that is no size at all, is refused with a message naming the limit and
// nothing is written.
#include "common/size_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "common/refusal.h"
#include "format/template.h"
#include "records/meta_db.h"
#include "records/testing/temp_dir.h"
#include "records/workspace_db.h"
#include "workspace/archive_import.h"
#include "workspace/visit_lifecycle.h"

namespace quillary {
namespace {

using test_support::TempDir;

constexpr const char* kActor = "Synthetic records workspace";

// `count` copies of a two-byte character: limits in characters are not limits in bytes.
std::string characters(std::size_t count) {
  std::string text;
  text.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) text += "\u00e9";
  return text;
}

class SizeLimits : public ::testing::Test {
 protected:
  // Each test gets a fresh workspace and meta database in its own temporary directory, plus one
  // patient and one visit for the dictation and recording cases to write to.
  void SetUp() override {
    db = WorkspaceDb::open(data.path(), "w_limits");
    meta = openMetaDb(data.path());
    patient = createPatient(db, "Jonah Whitlock", std::nullopt);
    visit = createVisit(db, patient, kActor);
  }
  void TearDown() override { db.close(); }

  // Everything both databases hold, to show that a refusal wrote nothing.
  std::string everything() const {
    std::string out;
    for (const char* store : {kPatientsStore, kVisitsStore, kAuditStore, kFilesStore}) {
      // Records are dumped in the order all() returns them, so an equal string after a refusal
      // means nothing in these stores was added, removed or changed.
      for (const Json& record : db.all(store)) out += record.dump() + "\n";
    }
    for (const char* store : {kPrefsStore, kKeyValueStore}) {
      for (const Json& record : meta.all(store)) out += record.dump() + "\n";
    }
    return out;
  }

  // Builds a one-note import group whose note text and patient name both carry `name`, so the name
  // limit is checked on the import path as well.
  ImportGroup importGroup(std::string name) const {
    ArchiveNote note;
    note.file = "note.txt";
    note.text = "Patient: " + name + "\nNeck pain 5/10.";
    note.patientName = name;
    note.date = "2026-04-20";
    note.hash = "h1";
    ImportGroup group;
    group.key = "k";
    // `name` is moved only here, after the note has copied it into its text and patientName;
    // moving it first would hand the note a moved-from string.
    group.name = std::move(name);
    group.notes = {note};
    return group;
  }

  TempDir data;
  WorkspaceDb db;
  MetaDb meta;
  Patient patient;
  Visit visit;
  const NoteTemplate tmpl = defaultTemplate();
};

TEST_F(SizeLimits, AtTheLimitStoredPastItRefusedWithNothingWritten) {
  // Each case pairs a call exactly at a limit with one just past it; `atLimit` does nothing where
  // no value sits at that edge.
  struct Case {
    const char* what;
    std::function<void()> atLimit;  // must succeed
    std::function<void()> past;     // must be refused with `message`
    const char* message;
  };
  const std::vector<Case> cases = {
      {"dictation",
       [&] {
         // The 16-character prefix plus limit − 16 two-byte characters is exactly
         // kMaxDictationCharacters characters, nearly twice that in bytes, and must come back
         // unchanged.
         const std::string dictation =
             "Neck pain 5/10. " + characters(kMaxDictationCharacters - 16);
         const Visit composed = composeDraft(db, visit, patient, tmpl, dictation, kActor);
         EXPECT_EQ(composed.transcript, dictation);
       },
       [&] {
         composeDraft(db, visit, patient, tmpl, characters(kMaxDictationCharacters + 1), kActor);
       },
       "The dictation is longer than 200,000 characters."},
      {"dictation counted after its control characters are dropped",
       [&] {
         // 100 NULs, the 10-character "Pain 2/10 " and limit − 10 characters: over the limit as
         // given, exactly at it once the NULs are dropped, so the count is taken after cleaning.
         const std::string dictation =
             std::string(100, '\0') + "Pain 2/10 " + characters(kMaxDictationCharacters - 10);
         composeDraft(db, visit, patient, tmpl, dictation, kActor);
       },
       [&] {
         composeDraft(db, visit, patient, tmpl, std::string(kMaxDictationCharacters + 1, 'a'),
                      kActor);
       },
       "The dictation is longer than 200,000 characters."},
      {"patient's name",
       [&] {
         EXPECT_EQ(createPatient(db, characters(kMaxNameCharacters), std::nullopt).name,
                   characters(kMaxNameCharacters));
       },
       [&] { createPatient(db, characters(kMaxNameCharacters + 1), std::nullopt); },
       "The name is longer than 200 characters."},
      {"imported patient's name",
       [&] { commitImportGroup(db, importGroup(characters(kMaxNameCharacters)), "new", kActor); },
       [&] {
         commitImportGroup(db, importGroup(characters(kMaxNameCharacters + 1)), "new", kActor);
       },
       "The name is longer than 200 characters."},
      {"key-value entry",
       [&] {
         // The value is four bytes short of kMaxKeyValueBytes and the preference below seven, the
         // lengths of the keys "tips" and "current", and one byte more is refused: the test
         // expects the key's bytes to count toward the limit.
         keyValueSet(meta, "tips", std::string(kMaxKeyValueBytes - 4, 'x'));
         EXPECT_EQ(keyValueGet(meta, "tips")->size(), kMaxKeyValueBytes - 4);
       },
       [&] { keyValueSet(meta, "tips", std::string(kMaxKeyValueBytes - 3, 'x')); },
       "The entry is larger than 64 KB."},
      {"preference", [&] { writePref(meta, "current", std::string(kMaxKeyValueBytes - 7, 'x')); },
       [&] { writePref(meta, "current", std::string(kMaxKeyValueBytes - 6, 'x')); },
       "The entry is larger than 64 KB."},
      {"recording of four hours",
       [&] { attachRecording(db, visit, "RIFF", "audio/webm", kMaxRecordingSeconds, kActor); },
       [&] { attachRecording(db, visit, "RIFF", "audio/webm", kMaxRecordingSeconds + 1, kActor); },
       "The recording is longer than 4 hours."},
      {"recording without a length",
       [&] { attachRecording(db, visit, "RIFF", "audio/webm", 0, kActor); },
       [&] {
         // NaN compares false with any limit, so this case passes only if the duration is tested
         // for being a number and not merely compared with kMaxRecordingSeconds.
         attachRecording(db, visit, "RIFF", "audio/webm", std::numeric_limits<double>::quiet_NaN(),
                         kActor);
       },
       "The recording's duration is not a number of seconds."},
      {"recording of endless length", [&] {},
       [&] {
         // Infinity and −1 have no accepted value at an edge, so their atLimit is empty; both get
         // the not-a-number message, not the too-long one.
         attachRecording(db, visit, "RIFF", "audio/webm", std::numeric_limits<double>::infinity(),
                         kActor);
       },
       "The recording's duration is not a number of seconds."},
      {"recording of negative length", [&] {},
       [&] { attachRecording(db, visit, "RIFF", "audio/webm", -1, kActor); },
       "The recording's duration is not a number of seconds."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // atLimit runs before the snapshot, so its writes, which pile up across cases, are part of the
    // state the refused call must leave untouched.
    c.atLimit();
    const std::string before = everything();
    try {
      c.past();
      // Reached only if past() returns normally; an exception other than Refusal is not caught and
      // fails the test.
      ADD_FAILURE() << "not refused";
    } catch (const Refusal& refusal) {
      EXPECT_EQ(std::string(refusal.what()), c.message);
    }
    EXPECT_EQ(everything(), before);
  }
}

}  // namespace
}  // namespace quillary
