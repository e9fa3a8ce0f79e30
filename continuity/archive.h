#pragma once
// Reading an archive of past notes and grouping it by patient, ready for the clinician to
// confirm group by group.
//
//   std::vector<ArchiveFile> files = {{"Harrowgate_Owen_2026-04-20.txt", "", bytes}};
//   ArchiveReadResult read = readArchiveFiles(files);        // read.parsed, read.errors
//   ImportPlan plan = groupArchive(read.parsed, existingPatients, knownImportHashes);
//   for (const ImportGroup& g : plan.groups) { g.name; g.notes; g.duplicates; g.matchId; }
//   Json shown = importPlanToJson(plan);
//   ImportGroup back = importGroupFromJson(shown["groups"][0]);  // == plan.groups[0]
//
//   recogniseDate("Seen 14 March 2026");          // "2026-03-14"
//   normalisePatientName("HARROWGATE, OWEN J.");  // "Owen J. Harrowgate"
//   nameKey("Owen J. Harrowgate");                // "harrowgate|owen"
//
// Everything here is pure: nothing is stored and nothing fails; a file that cannot be read
// becomes an error text and the others go on.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/json.h"
#include "format/read_note.h"
#include "language/measurement.h"

namespace quillary {

// What a note duplicates when it is another archive note's twin already stored earlier.
inline constexpr const char* kAlreadyInQuillary = "a note already in Quillary";
inline constexpr const char* kSameNameAndDob = "Same name and date of birth";
inline constexpr const char* kSameName = "Same name";

// One file of an archive: `path` is relative to the chosen folder's parent (beginning with the
// folder's name) when a folder was chosen, empty when a single file was chosen.
struct ArchiveFile {
  std::string name;
  std::string path;
  std::string bytes;
};

struct ArchiveNote {
  std::string file;
  std::string text;
  std::optional<std::string> patientName;
  std::optional<std::string> dob;
  std::optional<std::string> date;
  std::vector<Measurement> measures;
  std::string bodyKey;
  std::string hash;

  bool operator==(const ArchiveNote&) const = default;
};

struct ImportDuplicate {
  std::string file;
  std::string of;  // another file, or kAlreadyInQuillary

  bool operator==(const ImportDuplicate&) const = default;
};

struct ImportGroup {
  std::string key;
  std::string name;
  std::optional<std::string> dob;
  std::vector<ArchiveNote> notes;  // in date order
  std::vector<ImportDuplicate> duplicates;
  std::vector<std::string> undated;
  std::optional<std::string> matchId;
  std::optional<std::string> matchReason;

  bool operator==(const ImportGroup&) const = default;
};

struct ImportPlan {
  std::vector<ImportGroup> groups;  // by name, case-insensitive, ties in creation order
  std::vector<ArchiveNote> unmatched;

  bool operator==(const ImportPlan&) const = default;
};

struct ArchiveReadResult {
  std::vector<ArchiveNote> parsed;  // in input order
  std::vector<std::string> errors;  // file name + ": " + the reader's message
};

// A stored patient as the grouping sees it.
struct ArchivePatient {
  std::string id;
  std::string name;
  std::optional<std::string> dob;
};

// YYYY-MM-DD from the first date form found, or none. Month and day are padded, not checked.
std::optional<std::string> recogniseDate(std::string_view text);

std::string titleCaseName(std::string_view text);
std::string normalisePatientName(std::string_view text);
// Last word + "|" + first word of the normalised name, letters a-z only; "" without words.
std::string nameKey(std::string_view name);
// The text reduced to what survives a re-export: page counts, print stamps and marks removed,
// letters and digits only, at most 2000 characters.
std::string duplicateBodyKey(std::string_view text);
// True when both lists hold the same key=value pairs (in any order) and the first is not empty.
bool sameMeasures(const std::vector<Measurement>& a, const std::vector<Measurement>& b);

ArchiveNote readArchiveNote(std::string_view filePath, std::string_view text);
ArchiveReadResult readArchiveFiles(const std::vector<ArchiveFile>& files,
                                   const NoteReaders& readers = {});

ImportPlan groupArchive(const std::vector<ArchiveNote>& notes,
                        const std::vector<ArchivePatient>& patients,
                        const std::unordered_set<std::string>& knownHashes);

// The order groups are listed in, the patient list's order: names compared by collationKey
// (case and Latin accents aside, so 'Émile' sorts beside 'Emily', not after 'Zoe').
bool nameOrderLess(std::string_view a, std::string_view b);

// The path without folders.
std::string fileNameOnly(std::string_view path);

Json archiveNoteToJson(const ArchiveNote& note);
Json importGroupToJson(const ImportGroup& group);
Json importPlanToJson(const ImportPlan& plan);

// The inverses of the writers above, for notes and groups that come back from the screen.
// Strict: a value that is not an object, a missing field or a field of the wrong type throws
// std::invalid_argument naming the field. A nullable field may be null or left out.
ArchiveNote archiveNoteFromJson(const Json& json);
ImportGroup importGroupFromJson(const Json& json);

}  // namespace quillary
