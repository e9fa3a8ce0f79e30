#include "tools/sample_archive/sample_archive.h"

namespace quillary::samples {

namespace {

// One row of Mara Quintrell's follow-up visits.
struct QuintrellVisit {
  std::string date;  // MM/DD/YYYY
  std::string number;
  int painToday;
  int painWorst;
  std::string bp;
  int flexion;
  int extension;
  int rotationLeft;
  int rotationRight;
  int ndi;
};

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
  return "Visit " + date + "\n" + "S: Low back pain " + std::to_string(pain) + "/10.\n" +
         "O: Lumbar flexion " + std::to_string(flexion) + " degrees. ODI " + std::to_string(odi) +
         "%.\n" + "A: Lumbar strain.\n" + "P: Continue 2x/wk.\n" + "A. Fenwick, DC\n";
}

}  // namespace

std::vector<SampleFile> sampleArchiveFiles() {
  const auto& q = quintrellVisits();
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

std::string sampleArchiveIndex() {
  std::string index = "[\n";
  const auto files = sampleArchiveFiles();
  for (std::size_t i = 0; i < files.size(); ++i) {
    index += "  \"" + files[i].name + "\"" + (i + 1 < files.size() ? ",\n" : "\n");
  }
  return index + "]\n";
}

}  // namespace quillary::samples
