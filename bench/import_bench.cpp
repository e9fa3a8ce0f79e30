// Planning an archive import: 1,000 text notes of about 40 patients (some saved twice) and 100
// PDF notes, read and grouped as the import screen does. Goals: at least 1,000 text notes/s and
// 20 PDF notes/s; memory follows the notes' text, not the square of the number of files.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "continuity/archive.h"
#include "tools/sample_notes/note_files.h"

namespace {

// Note n belongs to patient n % 40, so each patient reappears every 40 notes.
constexpr int kPatients = 40;

const char* kGiven[] = {"Owen", "Mara", "Ines", "Jonah", "Priya", "Tomas", "Lena", "Grace"};
const char* kSurnames[] = {"Harrowgate", "Quintrell", "Calloway", "Whitlock", "Ashdown"};

// The given name cycles every patient and the surname every eight, so patients 0 to 39 get 40
// different combinations; patient 9 takes given name 1 and surname 1.
std::string patientName(int p) {
  return std::string(kGiven[p % 8]) + " " + kSurnames[(p / 8) % 5];
}

// The month advances every note, the day every 12 notes and the year every 336 (12 × 28); note 13
// gives month 2, day 2 and year offset 0.
std::string dateOf(int n) {
  const int month = 1 + n % 12;
  const int day = 1 + (n / 12) % 28;
  return (month < 10 ? "0" : "") + std::to_string(month) + "/" + (day < 10 ? "0" : "") +
         std::to_string(day) + "/" + std::to_string(2020 + (n / 336) % 6);
}

// The patient and birth-date lines depend only on the patient, so repeat visits of one patient
// match, while the visit number (n / 40 + 1) and every value depend on n, so no two original notes
// are alike.
std::vector<std::string> noteLines(int n) {
  const int p = n % kPatients;
  return {
      "HOLLOWBROOK SPINE & SPORT CHIROPRACTIC",
      "Daily Treatment Note",
      "Patient: " + patientName(p) + "    DOB: 0" + std::to_string(1 + p % 9) + "/1" +
          std::to_string(p % 9) + "/19" + std::to_string(60 + p % 30),
      "Date of Service: " + dateOf(n) + "    Visit #: " + std::to_string(n / kPatients + 1),
      "Provider: Dr. Ada Fenwick, DC",
      "",
      "1. INTERVAL HISTORY:",
      "Pt reports Pain: " + std::to_string(n % 10) + "/10 today, worst " +
          std::to_string(n % 10 + 1) + "/10 this week.",
      "2. VITALS:",
      "BP 1" + std::to_string(10 + n % 30) + "/8" + std::to_string(n % 10) + " mmHg | HR 72 bpm",
      "3. OBJECTIVE FINDINGS:",
      "- C-flex: " + std::to_string(30 + n % 20) + " deg",
      "- C-rot (L): " + std::to_string(40 + n % 25) + " deg",
      "- NDI: " + std::to_string(20 + n % 30) + "%",
      "4. PLAN:",
      "Continue care 2x/wk x 4 wks. Re-eval in 4 wks.",
      "",
      "Electronically signed: Ada Fenwick, DC",
      dateOf(n)};
}

// 1,000 text notes: every 20th is a second export of the note before it.
const std::vector<quillary::ArchiveFile>& textArchive() {
  // Built once and kept static, so building the files stays outside the timed loop. Each block of
  // 20 notes yields 21 files; 47 blocks give 987, and notes 940 to 952 bring the count to 1,000,
  // so the set holds 953 originals and 47 copies.
  static const std::vector<quillary::ArchiveFile> files = [] {
    std::vector<quillary::ArchiveFile> out;
    std::string previous;
    for (int n = 0; out.size() < 1000; ++n) {
      std::string text;
      for (const std::string& line : noteLines(n)) text += line + "\n";
      out.push_back({"note-" + std::to_string(n) + ".txt",
                     "archive/note-" + std::to_string(n) + ".txt", text});
      // A copy repeats the previous note's text plus one printed line and leaves its second field
      // empty.
      if (n % 20 == 19 && out.size() < 1000) {
        out.push_back(
            {"note-" + std::to_string(n) + "-copy.txt", "", text + "Printed on 01/02/2026\n"});
      }
    }
    return out;
  }();
  return files;
}

const std::vector<quillary::ArchiveFile>& pdfArchive() {
  // Each of the 19 note lines is placed at x 56, starting at y 740 and moving down 15 per line, so
  // the last sits at 470; leading "- " bullet markers are removed first.
  static const std::vector<quillary::ArchiveFile> files = [] {
    std::vector<quillary::ArchiveFile> out;
    for (int n = 0; n < 100; ++n) {
      std::vector<quillary::samples::PdfTextLine> items;
      double y = 740;
      for (const std::string& line : noteLines(n)) {
        items.push_back({56, y, line.starts_with("- ") ? line.substr(2) : line});
        y -= 15;
      }
      out.push_back(
          {"note-" + std::to_string(n) + ".pdf", "", quillary::samples::buildPdf({items})});
    }
    return out;
  }();
  return files;
}

// Each iteration reads and groups all files from scratch, passing two empty arguments to
// groupArchive; groups and duplicates report the last iteration only.
void planArchive(benchmark::State& state, const std::vector<quillary::ArchiveFile>& files) {
  std::size_t groups = 0;
  std::size_t duplicates = 0;
  for (auto _ : state) {
    const quillary::ArchiveReadResult read = quillary::readArchiveFiles(files);
    const quillary::ImportPlan plan = quillary::groupArchive(read.parsed, {}, {});
    groups = plan.groups.size();
    duplicates = 0;
    // Reset each iteration and summed across every group, so the count does not grow with the
    // number of iterations.
    for (const auto& g : plan.groups) duplicates += g.duplicates.size();
    benchmark::DoNotOptimize(plan);
  }
  // As a rate counter the file total is divided by the elapsed time, which gives notes per second.
  state.counters["notes/s"] = benchmark::Counter(
      static_cast<double>(files.size()) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["groups"] = static_cast<double>(groups);
  state.counters["duplicates"] = static_cast<double>(duplicates);
}

void BM_PlanThousandTextNotes(benchmark::State& state) {
  planArchive(state, textArchive());
}
BENCHMARK(BM_PlanThousandTextNotes)->Unit(benchmark::kMillisecond);

void BM_PlanHundredPdfNotes(benchmark::State& state) {
  planArchive(state, pdfArchive());
}
BENCHMARK(BM_PlanHundredPdfNotes)->Unit(benchmark::kMillisecond);

}  // namespace
