#pragma once
// Writing a dictated sentence the way the clinician writes: the patient term, history openers,
// denials, abbreviations, frequency and dose forms, paired and hyphenated terms, side letters;
// recognising the clinician's recurring sentences; cutting a treatment sentence into items.
//
//   std::string text = quillary::rewriteInClinicianWording(
//       "She says that her neck is better", quillary::SectionRole::Subjective, tmpl, "Ann Lee");
//   // "Patient reports her neck is better" with the default template
//   auto stock = quillary::matchStockPhrase("responding well to care", section.stock);
//   // "Responding favorably to care." when that recurring sentence was learned
//   quillary::splitTreatmentList("CMT to C5, ice to lumbar");   // {"CMT to C5", "ice to lumbar"}
//
// All functions are pure and never fail.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/section_role.h"
#include "format/template.h"

namespace quillary {

// The text reworded with the template's StyleProfile, for a sentence going to a section of
// `role`. The patient's name is escaped before it enters any pattern.
std::string rewriteInClinicianWording(std::string_view text, SectionRole role,
                                      const NoteTemplate& noteTemplate,
                                      std::string_view patientName);

// The best-scoring recurring sentence that says what the piece says, with the piece's numbers
// written into its "{n}" slots; none when no phrase scores 0.5 or more.
std::optional<std::string> matchStockPhrase(std::string_view piece,
                                            const std::vector<StockPhrase>& stock);

// One item per treatment when the text lists several; otherwise the text alone.
std::vector<std::string> splitTreatmentList(std::string_view text);

// The text with . * + ? ^ $ { } ( ) | [ ] and \ preceded by a backslash.
std::string escapeForPattern(std::string_view text);

}  // namespace quillary

namespace quillary {

// The rewording of one template and patient with its patterns built once, for callers that
// reword many sentences (the composer). rewriteInClinicianWording builds one per call.
class ClinicianWording {
 public:
  ClinicianWording(const NoteTemplate& noteTemplate, std::string_view patientName);
  ~ClinicianWording();
  ClinicianWording(const ClinicianWording&) = delete;
  ClinicianWording& operator=(const ClinicianWording&) = delete;

  std::string rewrite(std::string_view text, SectionRole role) const;

 private:
  struct Patterns;
  const StyleProfile& style_;
  std::unique_ptr<Patterns> patterns_;
};

}  // namespace quillary
