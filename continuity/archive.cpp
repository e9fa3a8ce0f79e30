/*
 * Turns archived note files into a reviewable import plan. readArchiveFiles reads each file
 * through the note readers and passes its text to readArchiveNote. That function takes the patient
 * name, birth date and date of service from header lines, a "Re:" line, the file name or the
 * opening text, extracts measurements, and hashes a body key with reprint marks removed.
 * groupArchive then walks the notes in date order, gathers them into groups by name key and
 * compatible birth date, links each new group to an existing patient where it can, and sets
 * duplicates aside. The JSON functions carry notes, groups and plans to the screen and back,
 * rejecting a malformed field by name.
 */
#include "continuity/archive.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "common/hash.h"
#include "common/json_read.h"
#include "common/numbers.h"
#include "common/pattern.h"
#include "common/text.h"
#include "format/header_fields.h"
#include "format/template.h"
#include "language/extract.h"

namespace quillary {

namespace {

// How many lines from the top may hold the patient's header, and how much of the text may
// still give a date of service when neither header nor file name did.
constexpr std::size_t kHeaderLineCount = 25;
// Counted in code points, as firstCodePoints takes them.
constexpr std::size_t kDateSearchChars = 600;
// Longest body key kept; two notes whose keys agree up to this length get the same hash.
constexpr std::size_t kBodyKeyLength = 2000;

// "5" becomes "05"; longer text is returned as is.
std::string pad2(std::string_view digits) {
  return digits.size() == 1 ? "0" + std::string(digits) : std::string(digits);
}

// Case-insensitive; "sept" is listed because the patterns capture either "Sep" or "Sept".
int monthNumber(std::string_view abbreviation) {
  static const std::array<std::pair<std::string_view, int>, 13> kMonths = {{{"jan", 1},
                                                                            {"feb", 2},
                                                                            {"mar", 3},
                                                                            {"apr", 4},
                                                                            {"may", 5},
                                                                            {"jun", 6},
                                                                            {"jul", 7},
                                                                            {"aug", 8},
                                                                            {"sep", 9},
                                                                            {"sept", 9},
                                                                            {"oct", 10},
                                                                            {"nov", 11},
                                                                            {"dec", 12}}};
  const std::string lower = asciiLower(abbreviation);
  for (const auto& [name, number] : kMonths) {
    if (name == lower) return number;
  }
  return 0;  // unreachable: the patterns only capture the names above
}

std::string monthText(std::string_view abbreviation) {
  return pad2(std::to_string(monthNumber(abbreviation)));
}

std::string dateOf(std::string_view year, std::string_view month, std::string_view day) {
  return std::string(year) + "-" + pad2(month) + "-" + pad2(day);
}

// Every key=value of the list, sorted and joined; what two notes of one visit share.
std::string measureSignature(const std::vector<Measurement>& measures) {
  std::vector<std::string> parts;
  parts.reserve(measures.size());
  for (const Measurement& m : measures) parts.push_back(m.key + "=" + formatNumber(m.value));
  std::sort(parts.begin(), parts.end());
  return join(parts, ",");
}

// Drops the directory and only the last extension: "dir/a.b.txt" gives "a.b".
std::string baseNameOf(std::string_view path) {
  static const Pattern kExtension(R"(\.[a-z0-9]+$)", Pattern::kCaseless);
  return kExtension.replaceFirst(fileNameOnly(path), "");
}

// Needs two name words, a separator and then a digit. A comma or underscore within the first word
// plus two characters marks surname-first: "Last_First_1" gives "First Last" through
// normalisePatientName, while "First Last 1" is only title-cased.
std::optional<std::string> nameFromFileName(const std::string& base) {
  static const Pattern kTwoWords(R"(^([A-Za-z'-]+)[_ ,]+([A-Za-z'-]+)[_ -]+\d)");
  static const Pattern kLastFirst(",|_");
  const auto m = kTwoWords.search(base);
  if (!m) return std::nullopt;
  const std::string first = m->str(1);
  const std::string second = m->str(2);
  if (kLastFirst.test(std::string_view(base).substr(0, first.size() + 2))) {
    return normalisePatientName(first + ", " + second);
  }
  return titleCaseName(first + " " + second);
}

std::optional<std::string> nonEmpty(std::string text) {
  if (text.empty()) return std::nullopt;
  return text;
}

// A side with no birth date is compatible with any birth date.
bool compatibleDob(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  return !a || !b || *a == *b;
}

Json optionalJson(const std::optional<std::string>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// Strict readers for what comes back from the screen: the caller learns which field was wrong.
// (A missing field reads "must be present", a null one "must be a text" where a text is wanted.)
[[noreturn]] void refuseField(std::string_view field, std::string_view what) {
  // FieldError carries the field name and what the field had to be.
  throw json::FieldError(std::string(field), std::string(what));
}

const Json& requireObjectValue(const Json& json, std::string_view what) {
  if (!json.is_object()) throw std::invalid_argument(std::string(what) + " must be an object");
  return json;
}

const Json& requireField(const Json& json, const char* field) {
  const auto it = json.find(field);
  if (it == json.end()) refuseField(field, "present");
  return *it;
}

std::string stringField(const Json& json, const char* field) {
  const Json& value = requireField(json, field);
  if (!value.is_string()) refuseField(field, "a text");
  return value.get<std::string>();
}

std::optional<std::string> nullableStringField(const Json& json, const char* field) {
  const auto it = json.find(field);
  // Absent and null both read as no value; any other non-text value is refused.
  if (it == json.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) refuseField(field, "a text or null");
  return it->get<std::string>();
}

const Json& arrayField(const Json& json, const char* field) {
  const Json& value = requireField(json, field);
  if (!value.is_array()) refuseField(field, "a list");
  return value;
}

std::vector<std::string> stringListField(const Json& json, const char* field) {
  std::vector<std::string> out;
  for (const Json& item : arrayField(json, field)) {
    if (!item.is_string()) refuseField(field, "a list of texts");
    out.push_back(item.get<std::string>());
  }
  return out;
}

}  // namespace

// Patterns are tried in this fixed order, and the first that matches anywhere in the text wins,
// even when a later form appears earlier in the text. Slash dates are read month first, and
// two-digit years are taken as 20xx.
std::optional<std::string> recogniseDate(std::string_view text) {
  static const Pattern kIso(R"(\b(19|20)(\d{2})-(\d{2})-(\d{2})\b)");
  static const Pattern kSlashLongYear(R"(\b(\d{1,2})\/(\d{1,2})\/((?:19|20)\d{2})\b)");
  static const Pattern kSlashShortYear(R"(\b(\d{1,2})\/(\d{1,2})\/(\d{2})\b)");
  static const Pattern kMonthDayYear(
      R"(\b(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sept?|Oct|Nov|Dec)[a-z]*\.?\s+(\d{1,2}),?\s+((?:19|20)\d{2})\b)",
      Pattern::kCaseless);
  static const Pattern kDayMonthYear(
      R"(\b(\d{1,2})\s+(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sept?|Oct|Nov|Dec)[a-z]*\.?\s+((?:19|20)\d{2})\b)",
      Pattern::kCaseless);
  static const Pattern kDayMonShortYear(
      R"(\b(\d{1,2})-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-(\d{2})\b)",
      Pattern::kCaseless);
  static const Pattern kCompact(R"(\b((?:19|20)\d{2})(\d{2})(\d{2})\b)");

  if (auto m = kIso.search(text)) {
    return m->str(1) + m->str(2) + "-" + m->str(3) + "-" + m->str(4);
  }
  if (auto m = kSlashLongYear.search(text)) return dateOf(m->group(3), m->group(1), m->group(2));
  if (auto m = kSlashShortYear.search(text)) {
    return dateOf("20" + m->str(3), m->group(1), m->group(2));
  }
  if (auto m = kMonthDayYear.search(text)) {
    return m->str(3) + "-" + monthText(m->group(1)) + "-" + pad2(m->group(2));
  }
  if (auto m = kDayMonthYear.search(text)) {
    return m->str(3) + "-" + monthText(m->group(2)) + "-" + pad2(m->group(1));
  }
  if (auto m = kDayMonShortYear.search(text)) {
    return "20" + m->str(3) + "-" + monthText(m->group(2)) + "-" + pad2(m->group(1));
  }
  if (auto m = kCompact.search(text)) return m->str(1) + "-" + m->str(2) + "-" + m->str(3);
  return std::nullopt;
}

// Collapses whitespace and lowercases, then capitalises every word start, including after an
// apostrophe or hyphen, and the letter after "Mc".
std::string titleCaseName(std::string_view text) {
  static const Pattern kSpaceRun(R"(\s+)");
  static const Pattern kWordStart(R"(\b[a-z])");
  static const Pattern kMc(R"(\bMc([a-z]))");
  std::string out = asciiLower(kSpaceRun.replaceAll(trimSpace(text), " "));
  out = kWordStart.replaceAll(out, [](const Match& m) { return asciiUpper(m.group()); });
  return kMc.replaceAll(out, [](const Match& m) { return "Mc" + asciiUpper(m.group(1)); });
}

std::string normalisePatientName(std::string_view text) {
  static const Pattern kLongSpace(R"(\s{2,})");
  // Only a single surname word, a comma and one or two given words is reordered: "Last, First M."
  // becomes "First M. Last".
  static const Pattern kSurnameFirst(R"(^([A-Za-z'-]+),\s*([A-Za-z'-]+(?:\s+[A-Za-z'.-]+)?)$)");
  std::string name = trimmed(kLongSpace.replaceAll(text, " "));
  if (auto m = kSurnameFirst.search(name)) name = m->str(2) + " " + m->str(1);
  return titleCaseName(name);
}

// Keeps only the lowercase letters and spaces of the normalised name and joins the last and first
// words as "last|first", ignoring middle names; a name with no letters gives an empty key, which
// every such name shares.
std::string nameKey(std::string_view name) {
  static const Pattern kNotLetter("[^a-z ]");
  static const Pattern kSpace(R"(\s+)");
  const std::string letters = kNotLetter.replaceAll(asciiLower(normalisePatientName(name)), "");
  std::vector<std::string> words;
  for (std::string& word : kSpace.split(letters)) {
    if (!word.empty()) words.push_back(std::move(word));
  }
  if (words.empty()) return "";
  return words.back() + "|" + words.front();
}

// Lowercases, removes export and pagination marks, keeps only letters and digits and truncates, so
// reprints differing only in layout or page footers give the same key.
std::string duplicateBodyKey(std::string_view text) {
  static const Pattern kReprintMarks(R"(\[duplicate export\]|printed on[^\n]*|page \d+ of \d+)");
  static const Pattern kNotAlphanumeric("[^a-z0-9]");
  std::string key = kNotAlphanumeric.replaceAll(kReprintMarks.replaceAll(asciiLower(text), ""), "");
  if (key.size() > kBodyKeyLength) key.resize(kBodyKeyLength);
  return key;
}

bool sameMeasures(const std::vector<Measurement>& a, const std::vector<Measurement>& b) {
  // Empty lists never count as the same.
  if (a.empty() || a.size() != b.size()) return false;
  return measureSignature(a) == measureSignature(b);
}

std::string fileNameOnly(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

ArchiveNote readArchiveNote(std::string_view filePath, std::string_view text) {
  static const Pattern kLetters("[A-Za-z]{2,}");
  static const Pattern kTrailingIds(R"(\s+(?:DOB|MRN|Age)\b.*$)", Pattern::kCaseless);
  static const Pattern kRegarding(R"(^\s*(?:re|regarding)\s*:\s*(.+)$)", Pattern::kCaseless);
  static const Pattern kNameEnd("[,;(]");
  static const Pattern kReprintLine(R"(printed|exported|page \d)", Pattern::kCaseless);

  ArchiveNote note;
  note.file = std::string(filePath);
  note.text = std::string(text);

  std::vector<std::string_view> lines;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }

  // Within the first kHeaderLineCount lines, the first usable value of each field wins. A patient
  // value needs two letters in a row, and any trailing DOB, MRN or Age text is cut off.
  for (std::size_t i = 0; i < lines.size() && i < kHeaderLineCount; ++i) {
    const std::string_view line = lines[i];
    for (const HeaderFieldValue& field : parseHeaderFields(line)) {
      switch (headerSlotOf(field.label)) {
        case HeaderSlot::Patient:
          if (!note.patientName && kLetters.test(field.value)) {
            note.patientName =
                nonEmpty(normalisePatientName(kTrailingIds.replaceFirst(field.value, "")));
          }
          break;
        case HeaderSlot::Dob:
          if (!note.dob) note.dob = recogniseDate(field.value);
          break;
        case HeaderSlot::Date:
          if (!note.date) note.date = recogniseDate(field.value);
          break;
        default:
          break;
      }
    }
    if (!note.patientName) {
      // A "Re:" or "Regarding:" line names the patient only when no header field did, cut at the
      // first comma, semicolon or parenthesis.
      if (auto m = kRegarding.search(line)) {
        const std::string_view captured = m->group(1);
        const auto end = kNameEnd.search(captured);
        note.patientName =
            nonEmpty(normalisePatientName(end ? captured.substr(0, end->start()) : captured));
      }
    }
  }

  const std::string base = baseNameOf(filePath);
  if (!note.patientName) note.patientName = nameFromFileName(base);
  // Underscores become dashes so a file name such as "name_YYYY_MM_DD" can match the ISO pattern;
  // the opening text is searched only after that fails.
  if (!note.date) {
    std::string dashed = base;
    std::replace(dashed.begin(), dashed.end(), '_', '-');
    note.date = recogniseDate(dashed);
    if (!note.date) note.date = recogniseDate(firstCodePoints(text, kDateSearchChars));
  }

  note.measures = extractMeasurements(text);

  std::string kept;
  bool firstKept = true;
  // Lines mentioning printing, exporting or a page number are left out of the key, so reprints of
  // one note agree.
  for (const std::string_view line : lines) {
    if (kReprintLine.test(line)) continue;
    if (!firstKept) kept += '\n';
    kept += line;
    firstKept = false;
  }
  note.bodyKey = duplicateBodyKey(kept);
  // The first 16 hex characters of the SHA-256 of the body key.
  note.hash = sha256Hex(note.bodyKey).substr(0, 16);
  return note;
}

ArchiveReadResult readArchiveFiles(const std::vector<ArchiveFile>& files,
                                   const NoteReaders& readers) {
  ArchiveReadResult result;
  result.parsed.reserve(files.size());
  for (const ArchiveFile& file : files) {
    // A file that cannot be read is reported as "name: message" and skipped; a non-empty path is
    // preferred over the name as the note's file.
    const Outcome<ParsedNote> read = readNoteFile(file.name, file.bytes, readers);
    if (!read) {
      result.errors.push_back(file.name + ": " + read.message());
      continue;
    }
    result.parsed.push_back(
        readArchiveNote(file.path.empty() ? file.name : file.path, linesToText(read->lines)));
  }
  return result;
}

bool nameOrderLess(std::string_view a, std::string_view b) {
  return collationKey(a) < collationKey(b);
}

// Notes without a patient name go to unmatched. Any other note joins the group with the same name
// key and birth date, else the first group with that name key whose birth date is compatible, else
// a new group. It counts as a duplicate when its hash appeared earlier in this run, when its group
// already holds a note of the same date with identical measurements, or when the hash is in
// knownHashes; duplicates are listed, not kept as notes.
ImportPlan groupArchive(const std::vector<ArchiveNote>& notes,
                        const std::vector<ArchivePatient>& patients,
                        const std::unordered_set<std::string>& knownHashes) {
  // Every look-up goes through a map, so planning stays close to linear in the number of notes.
  struct Building {
    ImportGroup group;
    std::string nameKey;
    // Date of service -> the positions in group.notes of notes with that date.
    std::unordered_map<std::string, std::vector<std::size_t>> byDate;
    std::vector<std::string> signatures;  // measureSignature of each of group.notes
  };
  std::vector<Building> groups;
  std::unordered_map<std::string, std::size_t> groupByKey;
  std::unordered_map<std::string, std::vector<std::size_t>> groupsByNameKey;
  std::unordered_map<std::string, std::string> seenHashes;  // hash -> the file that had it
  std::unordered_map<std::string, std::vector<std::size_t>> patientsByNameKey;
  for (std::size_t i = 0; i < patients.size(); ++i) {
    patientsByNameKey[nameKey(patients[i].name)].push_back(i);
  }

  // Stable sort by date text: undated notes sort first as an empty string and equal dates keep
  // input order, which decides which copy becomes the original that duplicates point to.
  std::vector<std::size_t> order(notes.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return notes[a].date.value_or("") < notes[b].date.value_or("");
  });

  ImportPlan plan;
  for (const std::size_t index : order) {
    const ArchiveNote& note = notes[index];
    if (!note.patientName) {
      plan.unmatched.push_back(note);
      continue;
    }
    const std::string noteNameKey = nameKey(*note.patientName);
    const std::string fullKey = noteNameKey + "|" + note.dob.value_or("");

    std::optional<std::size_t> found;
    if (auto it = groupByKey.find(fullKey); it != groupByKey.end()) {
      found = it->second;
    } else if (auto same = groupsByNameKey.find(noteNameKey); same != groupsByNameKey.end()) {
      for (const std::size_t g : same->second) {
        if (compatibleDob(groups[g].group.dob, note.dob)) {
          found = g;
          break;
        }
      }
    }
    if (!found) {
      Building created;
      created.group.key = fullKey;
      created.group.name = *note.patientName;
      created.group.dob = note.dob;
      created.nameKey = noteNameKey;
      if (auto candidates = patientsByNameKey.find(noteNameKey);
          candidates != patientsByNameKey.end()) {
        // The first existing patient with the same name key and a compatible birth date is the
        // match; the reason records whether both birth dates were present.
        for (const std::size_t p : candidates->second) {
          if (!compatibleDob(patients[p].dob, note.dob)) continue;
          created.group.matchId = patients[p].id;
          created.group.matchReason = patients[p].dob && note.dob ? kSameNameAndDob : kSameName;
          break;
        }
      }
      found = groups.size();
      groupByKey.emplace(fullKey, groups.size());
      groupsByNameKey[noteNameKey].push_back(groups.size());
      groups.push_back(std::move(created));
    }

    Building& building = groups[*found];
    ImportGroup& group = building.group;
    // A group first seen without a birth date takes the first one a later note supplies; its key
    // keeps the empty birth date it was made with.
    if (!group.dob && note.dob) group.dob = note.dob;

    const std::string signature = note.measures.empty() ? "" : measureSignature(note.measures);
    std::optional<std::string> duplicateOf;
    // seenHashes spans all groups, so identical text filed under two spellings of a name is still
    // caught.
    if (auto seen = seenHashes.find(note.hash); seen != seenHashes.end()) {
      duplicateOf = seen->second;
    } else if (note.date && !note.date->empty() && !signature.empty()) {
      if (auto sameDate = building.byDate.find(*note.date); sameDate != building.byDate.end()) {
        for (const std::size_t n : sameDate->second) {
          if (group.notes[n].measures.size() == note.measures.size() &&
              building.signatures[n] == signature) {
            duplicateOf = group.notes[n].file;
            break;
          }
        }
      }
    }
    // Checked last, so a copy also present in this run points at that file rather than at the
    // stored record.
    if (!duplicateOf && knownHashes.contains(note.hash)) duplicateOf = kAlreadyInQuillary;
    if (duplicateOf) {
      group.duplicates.push_back({note.file, *duplicateOf});
      continue;
    }

    seenHashes.emplace(note.hash, note.file);
    // Undated notes are listed and still kept as notes.
    if (!note.date) group.undated.push_back(note.file);
    if (note.date) building.byDate[*note.date].push_back(group.notes.size());
    building.signatures.push_back(signature);
    group.notes.push_back(note);
  }

  plan.groups.reserve(groups.size());
  // Groups are moved out of the builders and stably sorted by the collation order of their names.
  for (Building& building : groups) plan.groups.push_back(std::move(building.group));
  std::stable_sort(
      plan.groups.begin(), plan.groups.end(),
      [](const ImportGroup& a, const ImportGroup& b) { return nameOrderLess(a.name, b.name); });
  return plan;
}

Json archiveNoteToJson(const ArchiveNote& note) {
  Json measures = Json::array();
  for (const Measurement& m : note.measures) measures.push_back(measurementToJson(m));
  return Json{{"file", note.file},
              {"text", note.text},
              {"patientName", optionalJson(note.patientName)},
              {"dob", optionalJson(note.dob)},
              {"date", optionalJson(note.date)},
              {"measures", std::move(measures)},
              {"bodyKey", note.bodyKey},
              {"hash", note.hash}};
}

Json importGroupToJson(const ImportGroup& group) {
  Json notes = Json::array();
  for (const ArchiveNote& note : group.notes) notes.push_back(archiveNoteToJson(note));
  Json duplicates = Json::array();
  for (const ImportDuplicate& d : group.duplicates) {
    duplicates.push_back(Json{{"file", d.file}, {"of", d.of}});
  }
  return Json{{"key", group.key},
              {"name", group.name},
              {"dob", optionalJson(group.dob)},
              {"notes", std::move(notes)},
              {"duplicates", std::move(duplicates)},
              {"undated", group.undated},
              {"matchId", optionalJson(group.matchId)},
              {"matchReason", optionalJson(group.matchReason)}};
}

// Strict reverse of archiveNoteToJson: a non-object throws invalid_argument, and a wrong or
// missing field throws FieldError naming it.
ArchiveNote archiveNoteFromJson(const Json& json) {
  requireObjectValue(json, "an archive note");
  ArchiveNote note;
  note.file = stringField(json, "file");
  note.text = stringField(json, "text");
  note.patientName = nullableStringField(json, "patientName");
  note.dob = nullableStringField(json, "dob");
  note.date = nullableStringField(json, "date");
  for (const Json& item : arrayField(json, "measures")) {
    std::optional<Measurement> measurement = measurementFromJson(item);
    // Any item that is not a measurement rejects the whole list.
    if (!measurement) refuseField("measures", "a list of measurements");
    note.measures.push_back(std::move(*measurement));
  }
  note.bodyKey = stringField(json, "bodyKey");
  note.hash = stringField(json, "hash");
  return note;
}

ImportGroup importGroupFromJson(const Json& json) {
  requireObjectValue(json, "an import group");
  ImportGroup group;
  group.key = stringField(json, "key");
  group.name = stringField(json, "name");
  group.dob = nullableStringField(json, "dob");
  for (const Json& item : arrayField(json, "notes")) {
    group.notes.push_back(archiveNoteFromJson(item));
  }
  for (const Json& item : arrayField(json, "duplicates")) {
    // Each duplicate must be an object with text fields file and of.
    if (!item.is_object()) refuseField("duplicates", "a list of {file, of}");
    group.duplicates.push_back({stringField(item, "file"), stringField(item, "of")});
  }
  group.undated = stringListField(json, "undated");
  group.matchId = nullableStringField(json, "matchId");
  group.matchReason = nullableStringField(json, "matchReason");
  return group;
}

// The plan is written as its groups and its unmatched notes, with each note's full text included.
Json importPlanToJson(const ImportPlan& plan) {
  Json groups = Json::array();
  for (const ImportGroup& group : plan.groups) groups.push_back(importGroupToJson(group));
  Json unmatched = Json::array();
  for (const ArchiveNote& note : plan.unmatched) unmatched.push_back(archiveNoteToJson(note));
  return Json{{"groups", std::move(groups)}, {"unmatched", std::move(unmatched)}};
}

}  // namespace quillary
