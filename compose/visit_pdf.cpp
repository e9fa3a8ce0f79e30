/*
 * Builds what the PDF and plain-text exports of a visit note need from the stored Visit, its
 * Patient and the template. visitPdfInput copies the header, sections and sign-off. It adds a
 * footer of the patient name and the visit date in the template's date format, and a closing line
 * that gives either the local finalization time with the content fingerprint or a draft notice.
 * For an approved plan only, it also adds an appendix block of the plan's lines; visitPdf hands
 * the result to renderNotePdf, and noteToText feeds the same headings and bodies to the plain-text
 * renderer.
 */
#include "compose/visit_pdf.h"

#include <cstdio>
#include <ctime>

#include "common/clock.h"
#include "format/style.h"

namespace quillary {

// Falls back to the input text unchanged when it does not parse or cannot be converted to local
// time. Hour 0 prints as 12 AM, 12 as 12 PM and 13 as 1 PM; minutes are zero-padded, month and day
// are not.
std::string localDateTimeText(const std::string& isoInstant) {
  const std::optional<TimePoint> instant = parseIso(isoInstant);
  if (!instant) return isoInstant;
  const std::time_t seconds = std::chrono::system_clock::to_time_t(*instant);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return isoInstant;
  const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%d/%d/%d, %d:%02d %s", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900, hour12, local.tm_min, local.tm_hour < 12 ? "AM" : "PM");
  return buffer;
}

NotePdfInput visitPdfInput(const Visit& visit, const Patient& patient,
                           const NoteTemplate& noteTemplate, bool synthetic) {
  NotePdfInput input;
  input.header = visit.header;
  for (const VisitSection& section : visit.sections) {
    input.sections.push_back({section.heading, section.body});
  }
  input.signoff = visit.signoff;
  input.footLeft = patient.name + " · " + formatDate(visit.date, noteTemplate.dateFormat);
  input.synthetic = synthetic;
  if (visit.finalizedAt) {
    // A finalized visit with no stored hash still gets this line, with an empty fingerprint.
    input.finalizedLine = "Finalized " + localDateTimeText(*visit.finalizedAt) +
                          " · content fingerprint " + visit.finalizedHash.value_or("");
  } else {
    input.finalizedLine = "Draft — not finalized";
  }
  if (visit.plan && visit.plan->status == PlanStatus::Approved) {
    PdfAppendixBlock block{"Plan for next visit (approved)", {}};
    std::size_t from = 0;
    const std::string& text = visit.plan->text;
    // Each newline starts a new appendix line; a trailing newline yields a final empty line, and
    // empty plan text yields one empty line.
    while (true) {
      const std::size_t at = text.find('\n', from);
      block.lines.push_back(
          text.substr(from, at == std::string::npos ? std::string::npos : at - from));
      if (at == std::string::npos) break;
      from = at + 1;
    }
    input.appendix.push_back(std::move(block));
  }
  return input;
}

std::string visitPdf(const Visit& visit, const Patient& patient, const NoteTemplate& noteTemplate,
                     bool synthetic) {
  return renderNotePdf(visitPdfInput(visit, patient, noteTemplate, synthetic));
}

std::string noteToText(const Visit& visit, bool inlineHeadings) {
  std::vector<NoteSectionText> sections;
  for (const VisitSection& section : visit.sections) {
    sections.push_back({section.heading, section.body});
  }
  return noteToText(visit.header, sections, visit.signoff, inlineHeadings);
}

}  // namespace quillary
