/*
 * Tests the archive import from raw text to a grouped plan. They cover recognising dates in free
 * text, title-casing, normalising and keying patient names, and the body fingerprint used to spot
 * duplicates. They also check comparing value lists and reading a note's name, birth date and date
 * of service from its header, text and file name. Further tests read a batch of files with
 * per-file errors, then group notes into patients. Grouping sets aside duplicates, lists undated
 * and nameless notes, proposes existing patients and orders the result. makeNote builds notes
 * directly, so the grouping tests need no file reading.
 */
#include "continuity/archive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "continuity/tests/sample_archive.h"
#include "language/extract.h"

namespace quillary {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives an absent expected string for the case tables.
std::optional<std::string> none() {
  return std::nullopt;
}

TEST(RecogniseDate, FormsInOrderOfPreference) {
  struct Case {
    std::string text;
    std::optional<std::string> expected;
  };
  // Each case names the date expected in YYYY-MM-DD form, or none when nothing is recognised.
  // Month-name forms accept full names, three- and four-letter abbreviations, and an optional
  // trailing dot.
  const std::vector<Case> cases = {
      {"Date of Service: 2026-05-04", "2026-05-04"},
      {"Seen 5/4/2026 in clinic", "2026-05-04"},
      {"03/14/79", "2079-03-14"},    // two-digit years are always this century
      {"13/45/2020", "2020-13-45"},  // no range check
      {"March 14, 2026", "2026-03-14"},
      {"mar. 14 2026", "2026-03-14"},
      {"September 3, 2026", "2026-09-03"},
      {"Sept 3 2026", "2026-09-03"},
      {"14 March 2026", "2026-03-14"},
      {"3 sept. 2026", "2026-09-03"},
      {"4-Jul-26", "2026-07-04"},
      {"scan 20260504 done", "2026-05-04"},
      {"Harrowgate-Owen-2026-04-20", "2026-04-20"},
      // An underscore is a word character, so the date has no word boundary before it.
      {"Harrowgate_Owen_2026-04-20", none()},
      // The first form that matches anywhere decides, wherever it stands in the text.
      {"Seen 5/4/2026, next 2026-06-01", "2026-06-01"},
      {"1805-01-01", none()},
      {"Pain 7/10 today", none()},
      {"", none()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(recogniseDate(c.text), c.expected) << c.text;
  }
}

TEST(PatientNames, TitleCaseNormaliseAndKey) {
  struct Case {
    std::string input;
    std::string titleCased;
    std::string normalised;
    std::string key;
  };
  // The key is "surname|first given name", lowercased, with letters only. A single word fills both
  // halves, as in "obriensmith|obriensmith". Text without letters gives an empty key. Normalising
  // moves a single "Surname, Given" to "Given Surname".
  const std::vector<Case> cases = {
      {"o'brien-smith", "O'Brien-Smith", "O'Brien-Smith", "obriensmith|obriensmith"},
      {"MCDONALD", "McDonald", "McDonald", "mcdonald|mcdonald"},
      {"macdonald", "Macdonald", "Macdonald", "macdonald|macdonald"},
      {"  mara \t quintrell ", "Mara Quintrell", "Mara Quintrell", "quintrell|mara"},
      {"HARROWGATE, OWEN J.", "Harrowgate, Owen J.", "Owen J. Harrowgate", "harrowgate|owen"},
      {"Harrowgate,Owen", "Harrowgate,Owen", "Owen Harrowgate", "harrowgate|owen"},
      {"Owen J. Harrowgate", "Owen J. Harrowgate", "Owen J. Harrowgate", "harrowgate|owen"},
      // After a digit or underscore a letter does not start a word.
      {"anne2b x_y", "Anne2b X_y", "Anne2b X_y", "xy|anneb"},
      // Two commas are not "surname, given names".
      {"Smith, John, Jr", "Smith, John, Jr", "Smith, John, Jr", "jr|smith"},
      {"", "", "", ""},
      {"12 34", "12 34", "12 34", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(titleCaseName(c.input), c.titleCased);
    EXPECT_EQ(normalisePatientName(c.input), c.normalised);
    EXPECT_EQ(nameKey(c.input), c.key);
  }
}

TEST(DuplicateBodyKey, IgnoresReprintMarksAndPunctuation) {
  const std::string body = "Pt reports Pain: 5/10 today.\nC-flex: 38 deg";
  const std::string key = duplicateBodyKey(body);
  // Case, spaces, punctuation and line breaks are all dropped; only lowercase letters and digits
  // remain.
  EXPECT_EQ(key, "ptreportspain510todaycflex38deg");
  // Page lines, "Printed on" lines and a "[duplicate export]" prefix are reprint marks, so each
  // variant must give the same key as the bare body.
  for (const std::string& variant : std::vector<std::string>{
           "PT REPORTS pain: 5/10 today.\n\nC-FLEX 38 deg",
           "Page 1 of 2\n" + body + "\nPage 2 of 2", body + "\nPrinted on 07/07/2026 by front desk",
           "[duplicate export] " + body}) {
    EXPECT_EQ(duplicateBodyKey(variant), key) << variant;
  }
  EXPECT_NE(duplicateBodyKey("Pt reports Pain: 6/10 today.\nC-flex: 38 deg"), key);
  // The key keeps at most 2000 characters, so text differing only past that point gives equal
  // keys.
  EXPECT_EQ(duplicateBodyKey(std::string(3000, 'a') + "tail"), std::string(2000, 'a'));
  EXPECT_EQ(duplicateBodyKey(""), "");
}

TEST(SameMeasures, ComparesKeysAndPrimaryValuesInAnyOrder) {
  const auto m = [](std::string_view text) { return extractMeasurements(text); };
  EXPECT_TRUE(sameMeasures(m("Pain 5/10. ODI 34%."), m("ODI: 34% and pain 5/10")));
  // Only the primary value counts: the diastolic pressure is not compared.
  EXPECT_TRUE(sameMeasures(m("BP 120/80"), m("BP 120/70")));
  EXPECT_FALSE(sameMeasures(m("Pain 5/10. ODI 34%."), m("Pain 5/10. ODI 36%.")));
  EXPECT_FALSE(sameMeasures(m("Pain 5/10."), m("Pain 5/10. ODI 34%.")));
  // Two empty lists are not the same measures, so notes without values can never match on their
  // values.
  EXPECT_FALSE(sameMeasures({}, {}));
  EXPECT_FALSE(sameMeasures(m("no values"), m("none either")));
}

// Expected results of reading one note. An absent field means nothing was found for it.
struct NoteCase {
  std::string file;
  std::string text;
  std::optional<std::string> name;
  std::optional<std::string> dob;
  std::optional<std::string> date;
};

TEST(ReadArchiveNote, FindsNameBirthDateAndDateOfService) {
  const std::string filler = [] {
    std::string lines;
    for (int i = 0; i < 25; ++i) lines += "Line " + std::to_string(i) + "\n";
    return lines;
  }();
  // Sources are tried in turn: the Patient and DOB header fields, then a Re or Regarding line in
  // the first 25 lines, then the file name. Failing those, the date is taken from the first 600
  // characters of the text.
  const std::vector<NoteCase> cases = {
      {"note.txt", "Patient: OWEN HARROWGATE  DOB: 1/2/1980\nDate of Service: 05/11/2026\n",
       "Owen Harrowgate", "1980-01-02", "2026-05-11"},
      // Without a colon after DOB the birth date is cut off the name and not read as one (the
      // date search of the text finds it as a date of service).
      {"note.txt", "Patient: Owen Harrowgate DOB 1/2/1980\n", "Owen Harrowgate", none(),
       "1980-01-02"},
      {"note.txt", "Patient: QUINTRELL, MARA    MRN 1234\n", "Mara Quintrell", none(), none()},
      // A patient field without two letters in a row names nobody; the Re line does.
      // (Its birth date, without a colon, is no field; the text's first date is.)
      {"note.txt", "Patient: 12\nRe: Owen Harrowgate, DOB 01/02/1980\n", "Owen Harrowgate", none(),
       "1980-01-02"},
      {"note.txt", "Regarding : Mara Quintrell (new patient)\n", "Mara Quintrell", none(), none()},
      // The Re line is cut at its first comma.
      {"note.txt", "Re: Harrowgate, Owen\n", "Harrowgate", none(), none()},
      // A Re line past the first 25 lines is not looked at; the date search of the text still
      // reaches it.
      {"note.txt", filler + "Re: Owen Harrowgate, DOB 01/02/1980\n", none(), none(), "1980-01-02"},
      // An unreadable date of service leaves the date to the file name.
      {"Harrowgate_Owen_2026-04-20.txt", "Date of Service: pending\nS: Low back pain 7/10.\n",
       "Owen Harrowgate", none(), "2026-04-20"},
      {"archive/2026/Owen Harrowgate 2026-04-20.pdf", "Visit notes\n", "Owen Harrowgate", none(),
       "2026-04-20"},
      {"HARROWGATE, OWEN 20260420.docx", "", "Owen Harrowgate", none(), "2026-04-20"},
      // A name followed by a hyphen is not a name in a file name.
      {"quintrell-2026-05-04.txt", "S: Neck pain.\n", none(), none(), "2026-05-04"},
      // Neither header nor file name: the first 600 characters of the text.
      {"note.txt", "Visit 04/20/2026\nS: Low back pain 7/10.\n", none(), none(), "2026-04-20"},
      {"note.txt", std::string(600, 'x') + " 04/20/2026\n", none(), none(), none()},
  };
  for (const NoteCase& c : cases) {
    SCOPED_TRACE(c.file + " / " + c.text.substr(0, 60));
    const ArchiveNote note = readArchiveNote(c.file, c.text);
    EXPECT_EQ(note.file, c.file);
    EXPECT_EQ(note.text, c.text);
    EXPECT_EQ(note.patientName, c.name);
    EXPECT_EQ(note.dob, c.dob);
    EXPECT_EQ(note.date, c.date);
  }
}

TEST(ReadArchiveNote, EveryValueAndAFingerprintBlindToReprintLines) {
  const std::string text =
      "Visit 05/11/2026\nS: Low back pain 6/10.\nO: Lumbar flexion 42 degrees. ODI 40%.\n"
      "Pain 6/10 again.\nA. Fenwick, DC\n";
  const ArchiveNote note = readArchiveNote("Harrowgate_Owen_2026-05-11.txt", text);
  // Values are all extracted from the full text, so a value repeated in the text appears twice.
  EXPECT_EQ(note.measures, extractMeasurements(text));
  ASSERT_GE(note.measures.size(), 4u);  // the repeated pain score is kept
  EXPECT_EQ(note.bodyKey, duplicateBodyKey(text));
  EXPECT_EQ(note.hash.size(), 16u);

  // A leading export line and trailing printed and page lines must not change the 16-character
  // hash, while added note content must.
  const ArchiveNote reprint = readArchiveNote(
      "copy.txt", "Exported from the old system\n" + text + "Printed on 07/07/2026\nPage 1\n");
  EXPECT_EQ(reprint.hash, note.hash);
  EXPECT_NE(readArchiveNote("other.txt", text + "P: Continue.\n").hash, note.hash);
}

TEST(ReadArchiveFiles, ReadsEachFileAndReportsTheUnreadable) {
  // Each file gives a name, an optional path and raw bytes. The second file starts with binary
  // bytes; the last is empty.
  const std::vector<ArchiveFile> files = {
      {"Harrowgate_Owen_2026-04-20.txt", "old/Harrowgate_Owen_2026-04-20.txt",
       "Visit 04/20/2026\r\nS: Low back pain 7/10.\r\n"},
      {"old.doc", "old/old.doc", std::string("\xD0\xCF\x11\xE0 binary", 11)},
      {"Quintrell, Mara 2026-05-04.txt", "", "S: Neck pain 5/10.\n"},
      // Named like a patient's note, but there is nothing in it to import.
      {"Velde_Nora_2026-05-06.txt", "old/Velde_Nora_2026-05-06.txt", ""},
  };
  const ArchiveReadResult read = readArchiveFiles(files);
  ASSERT_EQ(read.parsed.size(), 2u);
  // A non-empty path becomes the note's file; with an empty path the name is used, as in
  // parsed[1]. Windows line endings come back as plain newlines.
  EXPECT_EQ(read.parsed[0].file, "old/Harrowgate_Owen_2026-04-20.txt");
  EXPECT_EQ(read.parsed[0].text, "Visit 04/20/2026\nS: Low back pain 7/10.\n");
  EXPECT_EQ(read.parsed[0].patientName, "Owen Harrowgate");
  EXPECT_EQ(read.parsed[1].file, "Quintrell, Mara 2026-05-04.txt");
  EXPECT_EQ(read.parsed[1].patientName, "Mara Quintrell");
  ASSERT_EQ(read.errors.size(), 2u);
  const Outcome<ParsedNote> direct = readNoteFile("old.doc", files[1].bytes);
  ASSERT_FALSE(direct.ok());
  // Errors are prefixed with the file's name rather than its path, in input order. They carry the
  // same message a direct readNoteFile call gives.
  EXPECT_EQ(read.errors[0], "old.doc: " + direct.message());
  EXPECT_EQ(read.errors[1], "Velde_Nora_2026-05-06.txt: This file is empty.");
}

// Builds a note without reading a file. The hash is the first 16 characters of the body key, so
// notes with equal bodies share a hash, which the stored-hash case relies on.
ArchiveNote makeNote(std::string file, std::optional<std::string> name,
                     std::optional<std::string> dob, std::optional<std::string> date,
                     std::string text) {
  ArchiveNote note;
  note.file = std::move(file);
  note.patientName = std::move(name);
  note.dob = std::move(dob);
  note.date = std::move(date);
  note.text = std::move(text);
  note.measures = extractMeasurements(note.text);
  note.bodyKey = duplicateBodyKey(note.text);
  note.hash = note.bodyKey.substr(0, 16);
  return note;
}

// File names of the notes in their stored order, for ElementsAre comparisons.
std::vector<std::string> filesOf(const std::vector<ArchiveNote>& notes) {
  std::vector<std::string> out;
  for (const ArchiveNote& n : notes) out.push_back(n.file);
  return out;
}

TEST(GroupArchive, BirthDatesJoinOrSplitGroups) {
  // The notes are passed out of date order. a.txt, the one without a birth date, has the earliest
  // date.
  const ImportPlan plan = groupArchive(
      {makeNote("c.txt", "Owen Harrowgate", "1980-01-02", "2026-03-01", "Pain 5/10 c"),
       makeNote("a.txt", "Owen J. Harrowgate", none(), "2026-01-01", "Pain 7/10 a"),
       makeNote("b.txt", "HARROWGATE, OWEN", "1975-05-09", "2026-02-01", "Pain 6/10 b"),
       makeNote("d.txt", "owen harrowgate", "1975-05-09", "2026-04-01", "Pain 4/10 d")},
      {}, {});
  ASSERT_EQ(plan.groups.size(), 2u);
  // The note without a birth date came first by date: its group keeps its key and takes the
  // first birth date met; the other birth date makes a second group ("Owen H..." sorts first).
  const ImportGroup& first = plan.groups[1];
  EXPECT_EQ(first.name, "Owen J. Harrowgate");
  EXPECT_EQ(first.key, "harrowgate|owen|");
  EXPECT_EQ(first.dob, "1975-05-09");
  EXPECT_THAT(filesOf(first.notes), ElementsAre("a.txt", "b.txt", "d.txt"));
  const ImportGroup& second = plan.groups[0];
  // A group formed around a birth date has that date as the third part of its key. The first group
  // keeps its empty third part even after taking a birth date.
  EXPECT_EQ(second.key, "harrowgate|owen|1980-01-02");
  EXPECT_EQ(second.dob, "1980-01-02");
  EXPECT_THAT(filesOf(second.notes), ElementsAre("c.txt"));
  EXPECT_THAT(plan.unmatched, IsEmpty());
}

TEST(GroupArchive, ProposesAnExistingPatientWhenNameAndBirthDateAgree) {
  struct Case {
    std::vector<ArchivePatient> patients;
    std::optional<std::string> noteDob;
    std::optional<std::string> matchId;
    std::optional<std::string> reason;
  };
  // A patient fits when the normalised names agree and the birth dates do not conflict. The reason
  // names the birth date only when both sides have one and they are equal; differing birth dates
  // give no match.
  const std::vector<Case> cases = {
      {{{"p_1", "Owen Harrowgate", none()}}, "1980-01-02", "p_1", "Same name"},
      {{{"p_1", "Owen Harrowgate", "1980-01-02"}},
       "1980-01-02",
       "p_1",
       "Same name and date of birth"},
      {{{"p_1", "Owen Harrowgate", "1980-01-02"}}, none(), "p_1", "Same name"},
      {{{"p_1", "Owen Harrowgate", "1970-01-01"}}, "1980-01-02", none(), none()},
      {{{"p_1", "Mara Quintrell", none()}}, none(), none(), none()},
      // The first suitable patient in stored order.
      {{{"p_2", "Owen Harrowgate", "1970-01-01"},
        {"p_3", "Harrowgate, Owen", none()},
        {"p_4", "Owen Harrowgate", "1980-01-02"}},
       "1980-01-02",
       "p_3",
       "Same name"},
  };
  for (const Case& c : cases) {
    const ImportPlan plan = groupArchive(
        {makeNote("a.txt", "Owen Harrowgate", c.noteDob, "2026-01-01", "x")}, c.patients, {});
    ASSERT_EQ(plan.groups.size(), 1u);
    EXPECT_EQ(plan.groups[0].matchId, c.matchId);
    EXPECT_EQ(plan.groups[0].matchReason, c.reason);
  }
}

TEST(GroupArchive, SetsAsideDuplicatesAndListsUndatedAndUnmatched) {
  // The third argument holds hashes of notes already stored. stored.txt's hash is built from the
  // same text, so that note is set aside.
  const ImportPlan plan = groupArchive(
      {
          makeNote("one.txt", "Owen Harrowgate", none(), "2026-04-20", "Pain 7/10. ODI 46%."),
          // Same text as one.txt, filed under another patient name: the fingerprint decides.
          makeNote("copy.txt", "Mara Quintrell", none(), "2026-04-21", "Pain 7/10. ODI 46%."),
          // Same date, same values, other wording.
          makeNote("again.txt", "Owen Harrowgate", none(), "2026-04-20", "ODI 46%, pain 7/10"),
          // Same date but no values: never a same-visit duplicate.
          makeNote("blank1.txt", "Owen Harrowgate", none(), "2026-05-01", "no values here"),
          makeNote("blank2.txt", "Owen Harrowgate", none(), "2026-05-01", "nothing here either"),
          makeNote("stored.txt", "Owen Harrowgate", none(), "2026-06-01", "stored before"),
          makeNote("undated.txt", "Owen Harrowgate", none(), none(), "Pain 3/10"),
          makeNote("nobody.txt", none(), none(), "2026-01-01", "Pain 2/10"),
      },
      {}, {makeNote("x", none(), none(), none(), "stored before").hash});

  ASSERT_EQ(plan.groups.size(), 2u);
  // copy.txt makes a Mara group of its own. Being a duplicate of one.txt, it leaves that group
  // with no notes and one duplicate.
  const ImportGroup& mara = plan.groups[0];
  EXPECT_EQ(mara.name, "Mara Quintrell");
  EXPECT_THAT(mara.notes, IsEmpty());
  EXPECT_THAT(mara.duplicates, ElementsAre(ImportDuplicate{"copy.txt", "one.txt"}));

  const ImportGroup& owen = plan.groups[1];
  // The undated note stays among the notes, ahead of the dated ones, and is also listed under
  // undated.
  EXPECT_THAT(filesOf(owen.notes),
              ElementsAre("undated.txt", "one.txt", "blank1.txt", "blank2.txt"));
  EXPECT_THAT(owen.duplicates,
              ElementsAre(ImportDuplicate{"again.txt", "one.txt"},
                          ImportDuplicate{"stored.txt", "a note already in Quillary"}));
  EXPECT_THAT(owen.undated, ElementsAre("undated.txt"));
  // A note with no patient name joins no group and is listed as unmatched.
  EXPECT_THAT(filesOf(plan.unmatched), ElementsAre("nobody.txt"));
}

TEST(GroupArchive, OrdersGroupsByNameIgnoringCaseAndNotesByDate) {
  // Three notes share one name and notes 4 and 5 share a date, testing both the group order and
  // stable note order.
  const ImportPlan plan = groupArchive({makeNote("1", "carter lee", none(), "2026-02-01", "a"),
                                        makeNote("2", "Baker Ann", none(), "2026-03-01", "b"),
                                        makeNote("3", "adams Zoe", none(), "2026-01-01", "c"),
                                        makeNote("4", "Baker Ann", none(), "2026-01-05", "d"),
                                        makeNote("5", "Baker Ann", none(), "2026-01-05", "e")},
                                       {}, {});
  std::vector<std::string> names;
  for (const ImportGroup& g : plan.groups) names.push_back(g.name);
  EXPECT_THAT(names, ElementsAre("adams Zoe", "Baker Ann", "carter lee"));
  // Equal dates keep their input order.
  EXPECT_THAT(filesOf(plan.groups[1].notes), ElementsAre("4", "5", "2"));
  EXPECT_TRUE(nameOrderLess("adams", "Baker"));
  // Names differing only in case are not less in either direction, so their relative order is left
  // to a stable sort.
  EXPECT_FALSE(nameOrderLess("BAKER", "baker"));
  EXPECT_FALSE(nameOrderLess("baker", "BAKER"));
  // Accented names sit among their unaccented neighbours, as in the patient list.
  const ImportPlan accented =
      groupArchive({makeNote("1", "Zoe Adair", none(), "2026-02-01", "a"),
                    makeNote("2", "Emily Carr", none(), "2026-02-01", "b"),
                    makeNote("3", "\u00c9mile Brandt", none(), "2026-02-01", "c")},
                   {}, {});
  names.clear();
  for (const ImportGroup& g : accented.groups) names.push_back(g.name);
  EXPECT_THAT(names, ElementsAre("\u00c9mile Brandt", "Emily Carr", "Zoe Adair"));
}

TEST(GroupArchive, EmptyInputGivesAnEmptyPlan) {
  // Stored patients and hashes alone create nothing, and the JSON still writes both lists as empty
  // arrays.
  const ImportPlan plan = groupArchive({}, {{"p_1", "Owen Harrowgate", none()}}, {"abc"});
  EXPECT_THAT(plan.groups, IsEmpty());
  EXPECT_THAT(plan.unmatched, IsEmpty());
  EXPECT_EQ(importPlanToJson(plan).dump(), R"({"groups":[],"unmatched":[]})");
}

TEST(ImportPlanJson, WritesEveryFieldWithNullsForTheUnknown) {
  // Same date and same text, so b.txt becomes a duplicate of a.txt and the group keeps one note.
  const ImportPlan plan =
      groupArchive({makeNote("a.txt", "Owen Harrowgate", none(), "2026-04-20", "Pain 7/10"),
                    makeNote("b.txt", "Owen Harrowgate", none(), "2026-04-20", "Pain 7/10")},
                   {}, {});
  const Json json = importPlanToJson(plan);
  const Json& group = json["groups"][0];
  EXPECT_EQ(group["key"], "harrowgate|owen|");
  EXPECT_TRUE(group["dob"].is_null());
  EXPECT_TRUE(group["matchId"].is_null());
  EXPECT_TRUE(group["matchReason"].is_null());
  EXPECT_EQ(group["duplicates"], Json::parse(R"([{"file":"b.txt","of":"a.txt"}])"));
  const Json& note = group["notes"][0];
  std::vector<std::string> keys;
  for (const auto& [key, value] : note.items()) keys.push_back(key);
  // Note fields are written in this fixed order, with unknown values written as null rather than
  // left out.
  EXPECT_THAT(keys, ElementsAre("file", "text", "patientName", "dob", "date", "measures", "bodyKey",
                                "hash"));
  EXPECT_EQ(note["measures"][0]["key"], "pain.current");
  EXPECT_EQ(note["date"], "2026-04-20");
}

// The built-in sample archive, read as the import screen reads it.
std::vector<ArchiveFile> sampleArchive() {
  return test_support::sampleArchiveFiles();
}

TEST(SampleArchive, GivesTheTwoPatientsOfTheArchive) {
  const std::vector<ArchiveFile> files = sampleArchive();
  // The sample has eight files, all readable, which group into exactly two patients.
  ASSERT_EQ(files.size(), 8u);
  const ArchiveReadResult read = readArchiveFiles(files);
  EXPECT_THAT(read.errors, IsEmpty());
  ASSERT_EQ(read.parsed.size(), 8u);

  const ImportPlan plan = groupArchive(read.parsed, {}, {});
  EXPECT_THAT(plan.unmatched, IsEmpty());
  ASSERT_EQ(plan.groups.size(), 2u);

  const ImportGroup& mara = plan.groups[0];
  EXPECT_EQ(mara.name, "Mara Quintrell");
  // Mara's notes carry a birth date, so it ends her key. Owen's notes have none, leaving his key's
  // third part empty.
  EXPECT_EQ(mara.key, "quintrell|mara|1979-03-14");
  EXPECT_EQ(mara.dob, "1979-03-14");
  EXPECT_THAT(filesOf(mara.notes),
              ElementsAre("quintrell-2026-05-04.docx", "quintrell-2026-05-18.pdf",
                          "quintrell-2026-06-08.txt", "quintrell-2026-07-06.txt"));
  std::vector<std::string> dates;
  for (const ArchiveNote& n : mara.notes) dates.push_back(n.date.value_or(""));
  EXPECT_THAT(dates, ElementsAre("2026-05-04", "2026-05-18", "2026-06-08", "2026-07-06"));
  // The export copy matches the 07-06 note and is set aside, leaving four notes in date order.
  EXPECT_THAT(mara.duplicates, ElementsAre(ImportDuplicate{"quintrell-2026-07-06-export-copy.txt",
                                                           "quintrell-2026-07-06.txt"}));
  EXPECT_THAT(mara.undated, IsEmpty());
  EXPECT_FALSE(mara.matchId.has_value());

  const ImportGroup& owen = plan.groups[1];
  EXPECT_EQ(owen.name, "Owen Harrowgate");
  EXPECT_EQ(owen.key, "harrowgate|owen|");
  EXPECT_FALSE(owen.dob.has_value());
  dates.clear();
  for (const ArchiveNote& n : owen.notes) dates.push_back(n.date.value_or(""));
  EXPECT_THAT(dates, ElementsAre("2026-04-20", "2026-05-11", "2026-06-01"));
  EXPECT_THAT(owen.duplicates, IsEmpty());

  // Every Quintrell note carries the values of its row: the first and the last.
  auto valueOf = [](const ArchiveNote& note, std::string_view key) -> std::optional<double> {
    for (const Measurement& m : note.measures) {
      if (m.key == key) return m.value;
    }
    return std::nullopt;
  };
  EXPECT_EQ(valueOf(mara.notes[0], "pain.current"), 7);
  EXPECT_EQ(valueOf(mara.notes[0], "pain.worst"), 9);
  EXPECT_EQ(valueOf(mara.notes[0], "ndi"), 44);
  EXPECT_EQ(valueOf(mara.notes[0], "bp"), 128);
  EXPECT_EQ(valueOf(mara.notes[1], "ndi"), 38);
  EXPECT_EQ(valueOf(mara.notes[3], "pain.current"), 4);
  EXPECT_EQ(valueOf(mara.notes[3], "ndi"), 26);
  EXPECT_EQ(valueOf(owen.notes[1], "odi"), 40);
  EXPECT_EQ(valueOf(owen.notes[1], "pain.current"), 6);
}

}  // namespace
}  // namespace quillary
