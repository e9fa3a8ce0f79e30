/*
 * Builds three sample archives in memory as name and bytes pairs. The fixed eight-file archive
 * renders four visit rows through sampleDocx, samplePdf and sampleText and adds three short plain
 * notes; sampleArchiveIndex lists the same names. The generated archive draws each note from
 * twelve patient rows, takes its day from dayAfterStart and its wording from generatedNote, so
 * equal counts give equal bytes. The troublesome set mixes two good notes with a cut PDF, a
 * password PDF from the PDF library, a hand-built zip and a PDF made by buildPdf.
 */
#include "tools/sample_archive/sample_archive.h"

#include <hpdf.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "tools/sample_notes/note_files.h"

namespace quillary::samples {

namespace {

// One row of Mara Quintrell's follow-up visits.
struct QuintrellVisit {
  std::string date;  // MM/DD/YYYY
  // Kept as text and copied into SampleNote::visitNumber unchanged.
  std::string number;
  // Both pain values are written as N/10 in the history sentence.
  int painToday;
  int painWorst;
  std::string bp;
  // Range-of-motion values are written in degrees in the findings list; ndi is written as a
  // percentage.
  int flexion;
  int extension;
  int rotationLeft;
  int rotationRight;
  int ndi;
};

// Only the date, visit number, pain, blood pressure and findings come from the row, so the four
// notes differ only in those values. For example, row 4 gives the sentence "Pt reports Pain: 4/10
// today, worst 6/10 this week."
SampleNote quintrellNote(const QuintrellVisit& v) {
  const auto n = [](int value) { return std::to_string(value); };
  return SampleNote{
      .patient = "Mara Quintrell",
      .dob = "03/14/1979",
      .dateOfService = v.date,
      .visitNumber = v.number,
      .reason = "Follow-up for mechanical neck pain.",
      .history = "Pt reports Pain: " + n(v.painToday) + "/10 today, worst " + n(v.painWorst) +
                 "/10 this week.",
      .historyBreakAfter = "",
      .vitals = {"BP " + v.bp + " mmHg", "HR 72 bpm"},
      .findings = {"C-flex: " + n(v.flexion) + " deg", "C-ext: " + n(v.extension) + " deg",
                   "C-rot (L): " + n(v.rotationLeft) + " deg",
                   "C-rot (R): " + n(v.rotationRight) + " deg", "NDI: " + n(v.ndi) + "%"},
      .treatment = {"CMT, diversified, C5, C6, T2.",
                    "Pt tolerated treatment well with no adverse reaction."},
      .assessment = "Cervical sprain/strain, improving.",
      .plan = "Continue care 2x/wk x 4 wks. Re-eval in 4 wks.",
  };
}

// This is a function-local static built on the first call. sampleArchiveFiles reads it by position
// 0 to 3, so the order of the rows decides which format each visit is rendered in.
const std::vector<QuintrellVisit>& quintrellVisits() {
  static const std::vector<QuintrellVisit> visits = {
      {"05/04/2026", "1", 7, 9, "128/84", 30, 35, 45, 40, 44},
      {"05/18/2026", "2", 6, 8, "126/82", 34, 38, 50, 46, 38},
      {"06/08/2026", "3", 5, 7, "124/80", 38, 42, 55, 50, 32},
      {"07/06/2026", "4", 4, 6, "122/80", 42, 46, 60, 56, 26},
  };
  return visits;
}

// A short note without a patient line; the name and date live in the file name.
std::string harrowgateNote(const std::string& date, int pain, int flexion, int odi) {
  // Builds a six-line note with no patient header. For example, pain 6, flexion 42 and ODI 40 give
  // "S: Low back pain 6/10." and "O: Lumbar flexion 42 degrees. ODI 40%.".
  return "Visit " + date + "\n" + "S: Low back pain " + std::to_string(pain) + "/10.\n" +
         "O: Lumbar flexion " + std::to_string(flexion) + " degrees. ODI " + std::to_string(odi) +
         "%.\n" + "A: Lumbar strain.\n" + "P: Continue 2x/wk.\n" + "A. Fenwick, DC\n";
}

}  // namespace

// The order of this list is the order written to index.json and compared by the tests. The first
// three visits each take a different format, and the fourth is used by two files.
std::vector<SampleFile> sampleArchiveFiles() {
  const auto& q = quintrellVisits();
  // The fourth note is rendered once, so the export copy is exactly that text plus one trailing
  // line, which the test checks with equality.
  const std::string lastText = sampleText(quintrellNote(q[3]));
  return {
      {"quintrell-2026-05-04.docx", sampleDocx(quintrellNote(q[0]))},
      {"quintrell-2026-05-18.pdf", samplePdf(quintrellNote(q[1]))},
      {"quintrell-2026-06-08.txt", sampleText(quintrellNote(q[2]))},
      {"quintrell-2026-07-06.txt", lastText},
      {"quintrell-2026-07-06-export-copy.txt", lastText + "Printed on 07/07/2026\n"},
      {"Harrowgate_Owen_2026-04-20.txt", harrowgateNote("04/20/2026", 7, 35, 46)},
      {"Harrowgate_Owen_2026-05-11.txt", harrowgateNote("05/11/2026", 6, 42, 40)},
      {"Harrowgate_Owen_2026-06-01.txt", harrowgateNote("06/01/2026", 5, 48, 34)},
  };
}

// Builds the JSON by hand without escaping. This works because none of the eight names holds a
// quote or a backslash.
std::string sampleArchiveIndex() {
  std::string index = "[\n";
  // The list is taken from sampleArchiveFiles itself, so the index cannot list a name the archive
  // lacks; every note is rendered again just to read its name.
  const auto files = sampleArchiveFiles();
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The last name gets no comma. With eight files, i = 7 tests 8 < 8, which is false, so "\n" is
    // written.
    index += "  \"" + files[i].name + "\"" + (i + 1 < files.size() ? ",\n" : "\n");
  }
  return index + "]\n";
}

}  // namespace quillary::samples

// ---- A large archive and a troublesome one, for the import screen's browser runs ------------

namespace quillary::samples {
namespace {

struct GeneratedPatient {
  std::string first;
  std::string last;
  // usDate(const std::string&) cuts this string at fixed offsets, so it must keep exactly this
  // layout.
  std::string dob;  // YYYY-MM-DD
  // Inserted word for word into each style's opening sentence.
  std::string complaint;
  std::string region;  // "cervical" or "lumbar"
};

// generatedArchiveFiles picks a row by i % 12, and the row's position % 3 sets its style. Rows 0,
// 3, 6 and 9 get the letterhead, rows 1, 4, 7 and 10 the "Re:" letter, and rows 2, 5, 8 and 11 the
// terse note named only by its file name.
const std::vector<GeneratedPatient>& generatedPatients() {
  static const std::vector<GeneratedPatient> patients = {
      {"Hollis", "Ambergate", "1962-02-11", "chronic low back pain", "lumbar"},
      {"Priya", "Desrosiers", "1988-07-30", "neck pain after a car accident", "cervical"},
      {"Tomasz", "Kellerman", "1975-12-03", "right-sided sciatica", "lumbar"},
      {"June", "Okonkwo-Bray", "1991-04-19", "tension headaches and neck stiffness", "cervical"},
      {"Ruth", "Vandermolen", "1949-09-08", "lumbar stenosis", "lumbar"},
      {"Daniel", "O'Rourke", "1983-01-25", "whiplash", "cervical"},
      {"Amara", "Lindqvist", "1970-06-14", "low back strain from lifting", "lumbar"},
      {"Felix", "Achterberg", "1996-11-02", "neck pain at the desk", "cervical"},
      {"Marisol", "Etxeberria", "1958-03-27", "degenerative disc disease, L4-L5", "lumbar"},
      {"Kwame", "Addo-Mensah", "1979-08-09", "cervical radiculopathy, left arm", "cervical"},
      {"Sunniva", "Thorsby", "1966-05-21", "sacroiliac joint pain", "lumbar"},
      {"Bram", "Castellanos", "2001-10-16", "sports neck strain", "cervical"},
  };
  return patients;
}

// Pads single digits with a leading zero: 7 gives "07" and 12 gives "12".
std::string two(int value) {
  return (value < 10 ? "0" : "") + std::to_string(value);
}

// A calendar date `offset` days after 2025-01-06, as {year, month, day}; visits fall on weekdays
// of two years, which is all the archive needs.
struct Day {
  int year;
  int month;
  int day;
};

// Walks forward one day at a time, so the cost grows with offset. With one call per note, the
// generated archive's total work grows with the square of count.
Day dayAfterStart(int offset) {
  // February is listed with 28 days; the leap test below adds the 29th.
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  Day d{2025, 1, 6};
  for (int i = 0; i < offset; ++i) {
    // Gregorian rule: a year divisible by 4 is a leap year, except centuries not divisible by 400.
    const bool leap = d.year % 4 == 0 && (d.year % 100 != 0 || d.year % 400 == 0);
    const int monthDays = kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
    // For example, offset 26 from day 6 of month 1 reaches day 31 after 25 steps. The 26th step
    // makes 32 > 31, which wraps to day 1 of month 2.
    if (++d.day > monthDays) {
      d.day = 1;
      if (++d.month > 12) {
        d.month = 1;
        ++d.year;
      }
    }
  }
  return d;
}

// Zero-pads month and day, giving the YYYY-MM-DD form used in file names.
std::string iso(const Day& d) {
  return std::to_string(d.year) + "-" + two(d.month) + "-" + two(d.day);
}
std::string usDate(const Day& d) {
  return two(d.month) + "/" + two(d.day) + "/" + std::to_string(d.year);
}
// Takes characters 5 and 6 as the month, 8 and 9 as the day, and 0 to 3 as the year, so it expects
// exactly YYYY-MM-DD.
std::string usDate(const std::string& isoDate) {
  return isoDate.substr(5, 2) + "/" + isoDate.substr(8, 2) + "/" + isoDate.substr(0, 4);
}

// One visit of a generated patient, its values drifting toward better with the visit number.
std::string generatedNote(const GeneratedPatient& p, int style, int visit, const Day& day) {
  const auto n = [](int value) { return std::to_string(value); };
  // Pain falls by one every two visits from 8 and stops at 1. Visit 1 gives 8, visit 2 gives 7,
  // visit 14 gives 1, and visit 16 would give 0 but is held at 1.
  const int pain = std::max(1, 8 - visit / 2);
  const bool neck = p.region == "cervical";
  // Flexion has no ceiling. It starts at 30 for cervical or 40 for lumbar and adds 3 per visit, so
  // a cervical visit 10 reads 60 deg.
  const int flexion = (neck ? 30 : 40) + 3 * visit;
  // Drops 3 points per visit from 52. Visit 14 gives 10, and from visit 15 on the value is held at
  // 8.
  const int index = std::max(8, 52 - 3 * visit);  // NDI or ODI, per cent
  // Systolic cycles 118 to 126 over nine visits and diastolic cycles 76 to 81 over six, so visit 1
  // gives 119/77.
  const std::string bp = n(118 + visit % 9) + "/" + n(76 + visit % 6);
  std::string text;
  // generatedArchiveFiles passes 0, 1 or 2; any other value falls into the terse default.
  switch (style) {
    case 0:  // a clinic letterhead with a "Patient:" header, numbered sections
      text = "MERIDIAN CHIROPRACTIC & REHAB\nPatient: " + p.first + " " + p.last +
             "    DOB: " + usDate(p.dob) + "\nDate of Service: " + usDate(day) +
             "    Visit #: " + n(visit) + "\n\n1. SUBJECTIVE:\nPt reports " + p.complaint +
             ", pain " + n(pain) + "/10 today.\n\n2. OBJECTIVE:\n- BP " + bp + " mmHg\n- " +
             (neck ? "Cervical" : "Lumbar") + " flexion " + n(flexion) + " deg\n- " +
             (neck ? "NDI " : "ODI ") + n(index) + "%\n\n3. TREATMENT:\n- CMT " +
             (neck ? "C4-C6" : "L3-L5, SI") + "\n- Moist heat 10 min\n\n4. ASSESSMENT:\n" +
             (visit < 4 ? "Slow progress." : "Improving as expected.") +
             "\n\n5. PLAN:\nContinue care 2x/wk x 4 wks.\n\nElectronically signed: R. Imrie, DC\n";
      break;
    case 1:  // a referral-style letter with a "Re:" line and a written date
      // The date of birth is printed here in raw ISO form, while the letterhead style converts it
      // with usDate.
      text = "Re: " + p.first + " " + p.last + " (DOB " + p.dob + ")\nDate: " + usDate(day) +
             "\n\nThe patient was seen today for " + p.complaint +
             ". The patient rates the pain at " + n(pain) + " out of 10. Blood pressure " + bp +
             ". " + (neck ? "Cervical" : "Lumbar") + " flexion measured " + n(flexion) +
             " degrees.\nTreatment: spinal manipulation and soft tissue work.\nPlan: review in "
             "one week.\n\nM. Okafor, PT\n";
      break;
    default:  // a terse SOAP note; the name and date live only in the file name
      // The assessment uses visit % 3, so every third visit reads "Plateau.".
      text = "S: " + p.complaint + ", " + n(pain) + "/10.\nO: " + (neck ? "C-flex " : "L-flex ") +
             n(flexion) + " deg. " + (neck ? "NDI " : "ODI ") + n(index) +
             "%.\nA: " + (visit % 3 == 0 ? "Plateau." : "Better.") +
             "\nP: Continue 2x/wk. HEP reviewed.\n";
      break;
  }
  return text;
}

}  // namespace

// Each note depends only on its index i and on how many earlier notes went to the same row, so a
// smaller count gives a prefix of a larger one.
std::vector<SampleFile> generatedArchiveFiles(int count) {
  const auto& patients = generatedPatients();
  std::vector<SampleFile> files;
  // Counts notes per row. The counter is incremented before use, so a row's first note is visit 1.
  std::vector<int> visits(patients.size(), 0);
  for (int i = 0; i < count; ++i) {
    const std::size_t who = static_cast<std::size_t>(i) % patients.size();
    const GeneratedPatient& p = patients[who];
    const int visit = ++visits[who];
    // Two to three visits a week across the patients; each patient's visits about a week apart.
    const Day day = dayAfterStart(i * 2 + static_cast<int>(who) % 3);
    // For example, i = 2 picks row 2 with offset 2 * 2 + 2 % 3 = 6 and style 2, so it becomes
    // year/Last_First_ISO-date.txt.
    const int style = static_cast<int>(who) % 3;
    // The visit year becomes the leading folder. With 300 notes, offsets run to 600 days past the
    // start, so the notes span two folders.
    const std::string year = std::to_string(day.year) + "/";
    std::string name;
    if (style == 0) {
      // i + 1 keeps style 0 and style 1 names distinct even when two notes share a day.
      name = year + "meridian-" + iso(day) + "-" + std::to_string(i + 1) + ".txt";
    } else if (style == 1) {
      // Places the note in a letters subfolder of the year folder, with a space in the name.
      name = year + "letters/" + p.last + " " + std::to_string(i + 1) + ".txt";
    } else {
      // This name has no counter. It stays distinct because one row's notes are twelve indices,
      // and so 24 offset days, apart.
      name = year + p.last + "_" + p.first + "_" + iso(day) + ".txt";
    }
    files.push_back({name, generatedNote(p, style, visit, day)});
  }
  return files;
}

namespace {

// Installed as the PDF library's error handler. Any failure in lockedPdf therefore leaves the
// library call as std::runtime_error, carrying the error and detail codes.
void throwOnPdfError(HPDF_STATUS error, HPDF_STATUS detail, void*) {
  throw std::runtime_error("PDF writer error " + std::to_string(error) + "/" +
                           std::to_string(detail));
}

// A one-page note that opens only with a password.
std::string lockedPdf() {
  HPDF_Doc doc = HPDF_New(throwOnPdfError, nullptr);
  if (doc == nullptr) throw std::runtime_error("PDF writer could not start");
  std::string bytes;
  try {
    HPDF_Page page = HPDF_AddPage(doc);
    HPDF_Page_BeginText(page);
    HPDF_Page_SetFontAndSize(page, HPDF_GetFont(doc, "Helvetica", nullptr), 11);
    HPDF_Page_TextOut(page, 56, 740, "Patient: Hollis Ambergate");
    HPDF_Page_EndText(page);
    // Setting passwords makes the saved file encrypted, which the test detects through its
    // /Encrypt key.
    HPDF_SetPassword(doc, "owner-secret", "patient-secret");
    // Saving writes into the library's memory stream, and resetting rewinds it so the reads below
    // start at byte 0.
    HPDF_SaveToStream(doc);
    HPDF_ResetStream(doc);
    for (;;) {
      HPDF_BYTE buffer[4096];
      HPDF_UINT32 size = sizeof buffer;
      HPDF_ReadFromStream(doc, buffer, &size);
      if (size == 0) break;
      bytes.append(reinterpret_cast<const char*>(buffer), size);
    }
  } catch (...) {
    HPDF_Free(doc);
    throw;
  }
  HPDF_Free(doc);
  return bytes;
}

// Writes the low `bytes` bytes of value, least significant first, as the zip format needs. For
// example, 0x21 with 2 gives 0x21 0x00.
void putLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Bitwise CRC-32 with the reflected polynomial zip uses, starting from all ones and inverted at
// the end. The mask 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
// XOR needs no branch.
std::uint32_t crc32(const std::string& bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A sound zip holding one stored text file and nothing a Word document holds.
std::string zipWithOneTextFile(const std::string& name, const std::string& content) {
  // Computed once because the local header and the central directory entry must carry the same CRC
  // and sizes.
  const std::uint32_t crc = crc32(content);
  const auto size = static_cast<std::uint32_t>(content.size());
  const auto nameSize = static_cast<std::uint32_t>(name.size());
  std::string zip;
  putLittleEndian(zip, 0x04034b50u, 4);  // local file header
  putLittleEndian(zip, 20, 2);           // version needed
  putLittleEndian(zip, 0, 2);            // flags
  putLittleEndian(zip, 0, 2);            // stored
  putLittleEndian(zip, 0, 2);            // time
  // Packs day 1 into bits 0 to 4 and month 1 into bits 5 to 8, with a year field of 0: 32 + 1 =
  // 0x21.
  putLittleEndian(zip, 0x21, 2);         // 1980-01-01
  putLittleEndian(zip, crc, 4);
  putLittleEndian(zip, size, 4);
  // Compressed and uncompressed sizes are equal because the entry is stored.
  putLittleEndian(zip, size, 4);
  putLittleEndian(zip, nameSize, 2);
  // Extra field length is 0.
  putLittleEndian(zip, 0, 2);
  zip += name + content;
  // Offset of the central directory, recorded in the end record.
  const auto directoryAt = static_cast<std::uint32_t>(zip.size());
  putLittleEndian(zip, 0x02014b50u, 4);  // central directory entry
  putLittleEndian(zip, 20, 2);           // made by
  putLittleEndian(zip, 20, 2);           // needed
  putLittleEndian(zip, 0, 2);
  putLittleEndian(zip, 0, 2);
  putLittleEndian(zip, 0, 2);
  putLittleEndian(zip, 0x21, 2);
  putLittleEndian(zip, crc, 4);
  putLittleEndian(zip, size, 4);
  putLittleEndian(zip, size, 4);
  putLittleEndian(zip, nameSize, 2);
  putLittleEndian(zip, 0, 2);  // extra
  putLittleEndian(zip, 0, 2);  // comment
  putLittleEndian(zip, 0, 2);  // disk
  putLittleEndian(zip, 0, 2);  // internal attributes
  putLittleEndian(zip, 0, 4);  // external attributes
  putLittleEndian(zip, 0, 4);  // local header at 0
  zip += name;
  // The one central entry is 46 fixed bytes plus the name, so "readme.txt" gives 56.
  const auto directorySize = static_cast<std::uint32_t>(zip.size()) - directoryAt;
  putLittleEndian(zip, 0x06054b50u, 4);  // end of central directory
  putLittleEndian(zip, 0, 2);
  putLittleEndian(zip, 0, 2);
  // Disk numbers are 0, followed by one entry on this disk and one entry in total.
  putLittleEndian(zip, 1, 2);
  putLittleEndian(zip, 1, 2);
  putLittleEndian(zip, directorySize, 4);
  putLittleEndian(zip, directoryAt, 4);
  // Archive comment length is 0.
  putLittleEndian(zip, 0, 2);
  return zip;
}

}  // namespace

// Only two of the eight files are meant to import as notes. The test keys files by name, so all
// names must differ.
std::vector<SampleFile> troublesomeArchiveFiles() {
  const auto& p = generatedPatients();
  // Row 0 in style 0 at offset 0 with visit 1 matches the text of the first generated note. The
  // second good note forces style 2 on row 1, which generatedArchiveFiles would give style 1.
  const std::string good = generatedNote(p[0], 0, 1, dayAfterStart(0));
  // damaged.pdf keeps only the first third of this rendering, and the test expects that cut to
  // leave no %%EOF marker.
  const std::string pdf = samplePdf(sampleNotes()[1]);
  std::vector<std::vector<PdfTextLine>> pages;
  // Builds forty pages of two lines each; the test counts page objects to get forty.
  for (int i = 1; i <= 40; ++i) {
    pages.push_back({{56, 740, "Continuation of care, page " + std::to_string(i), true},
                     {56, 720, "Exercises reviewed. Pain 3/10. Lumbar flexion 50 deg."}});
  }
  return {
      {"Ambergate_Hollis_2025-01-06.txt", good},
      {"damaged.pdf", pdf.substr(0, pdf.size() / 3)},
      {"locked.pdf", lockedPdf()},
      {"not-word.docx", zipWithOneTextFile("readme.txt", "Scanned forms, 2019.\n")},
      {"empty.txt", ""},
      {"forty-pages.pdf", buildPdf(pages)},
      {"Visit \"<img src=x onerror=alert(1)>\" <b>bold</b>.txt",
       "Patient: <script>document.title='owned'</script> Desrosiers, Priya\nDate of Service: "
       "02/03/2025\nS: Neck pain <b>6/10</b>.\n<img src=x onerror=\"document.title='owned'\">\n"},
      {"Desrosiers_Priya_2025-01-08.txt", generatedNote(p[1], 2, 1, dayAfterStart(2))},
  };
}

}  // namespace quillary::samples
