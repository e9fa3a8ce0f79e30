// Feeds arbitrary dictations (and patient names) through the composer with a clinic-like
// template full of learned habits, and with the default template. Nothing may crash or hang,
// and the note must keep its promises: one section per template section in template order,
// every section key of the template, values counted at least as often as kept, and the same
// input composing to the same note.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "compose/composer.h"
#include "compose/note_text.h"
#include "compose/testing/template_sections.h"
#include "compose/wording.h"

namespace {

// Inputs over 8 × 1024 = 8192 bytes are skipped.
constexpr std::size_t kMaxInput = 8 * 1024;

// Aborts on a failed condition, so the fuzzer reports it as a crash.
void check(bool condition) {
  if (!condition) std::abort();
}

// Builds a stock phrase with the given slot count, anchors and always flag; the third field is 3
// for every phrase here.
quillary::StockPhrase stock(const char* text, int slots, std::vector<std::string> anchors,
                            bool always) {
  return quillary::StockPhrase{text, slots, 3, std::move(anchors), always};
}

// Starts from the default template and overrides its sections, headings, header, signoff and
// phrasing, so learned paths run: inline vitals joined by ' | ', pain homed to subjective,
// numbered treatment bullets, and stock phrases with and without slots.
quillary::NoteTemplate clinicTemplate() {
  using R = quillary::SectionRole;
  quillary::NoteTemplate t = quillary::defaultTemplate();
  using quillary::testing::templateSection;
  t.sections = {templateSection("reason for visit", "REASON FOR VISIT", R::Complaint),
                templateSection("interval history", "INTERVAL HISTORY", R::Subjective),
                templateSection("vitals", "VITALS", R::Vitals, quillary::SectionStyle::Prose, true),
                templateSection("objective findings", "OBJECTIVE (FINDINGS)", R::Objective,
                                quillary::SectionStyle::Bullets, true),
                templateSection("treatment rendered", "TREATMENT RENDERED", R::Treatment,
                                quillary::SectionStyle::Bullets, false, "1."),
                templateSection("assessment", "ASSESSMENT", R::Assessment),
                templateSection("plan", "PLAN", R::Plan)};
  // Section 4 is the numbered treatment section: one slotted phrase and one always-phrase, which
  // is added whenever the section gets content.
  t.sections[4].stock = {stock("CMT, diversified, C{n}, C{n}, T{n}.", 3, {"cmt", "diver"}, false),
                         stock("Pt tolerated treatment well with no adverse reaction.", 0,
                               {"toler", "treat", "adver", "react"}, true)};
  t.sections[5].stock = {
      stock("Responding favorably to care.", 0, {"respo", "favor", "care"}, true)};
  // Plan phrases all have slots and none is marked always, so the plan never gains format lines.
  t.sections[6].stock = {stock("Continue care {n}x/wk x {n} wks.", 2, {"conti", "care"}, false),
                         stock("Re-eval in {n} wks.", 1, {"reeva"}, false)};
  t.headingStyle = {quillary::HeadingNumbering::ArabicDot,
                    quillary::HeadingCase::Upper,
                    true,
                    false,
                    false,
                    quillary::HeadingMark::None};
  // The Insurance field has no constant, so its value comes from the carried values the entry
  // point fills.
  t.header = {quillary::HeaderLine{quillary::HeaderLineKind::Static, "CLINIC", {}, std::nullopt},
              quillary::HeaderLine{quillary::HeaderLineKind::Fields,
                                   "",
                                   {{"Patient", quillary::HeaderSlot::Patient, ": ", std::nullopt},
                                    {"DOB", quillary::HeaderSlot::Dob, ": ", std::nullopt},
                                    {"Insurance", quillary::HeaderSlot::Other, ": ", std::nullopt}},
                                   " | "}};
  t.signoff = {"Signed {date}"};
  t.measureStyle.layout.set("vitals", quillary::MeasureLayout::Inline);
  t.measureStyle.inlineJoin.set("vitals", " | ");
  // Sends pain values to the subjective role's section instead of their default home.
  t.measureStyle.home.set("pain", "subjective");
  t.phrasing.patientTerm = "Pt";
  t.phrasing.opener = "Pt reports";
  t.phrasing.abbreviations = {{"upper trapezius", "upper trap"}, {"minutes", "min"}};
  t.phrasing.expressions = {"{w} weekly", "x {n} wks", "x {n} min", "{s}x{r}", "{n}x/day"};
  t.phrasing.sideLetters = true;
  t.phrasing.slashPairs = {"sprain/strain"};
  t.phrasing.hyphenated = {"Follow-up", "Re-eval"};
  return t;
}

// Checks what every note must keep: one section per template section with the same key and role in
// order, values at least as many as measures kept, no more placed than sentences, and a non-empty
// header. Rendering the text must also not crash.
void checkNote(const quillary::ComposedNote& note, const quillary::NoteTemplate& t) {
  check(note.sections.size() == t.sections.size());
  for (std::size_t i = 0; i < t.sections.size(); ++i) {
    check(note.sections[i].key == t.sections[i].key);
    check(note.sections[i].role == t.sections[i].role);
  }
  check(note.stats.values >= static_cast<int>(note.measures.size()));
  check(note.stats.placed <= note.stats.sentences);
  check(note.stats.stockUsed >= 0);
  check(!note.header.empty());
  (void)quillary::noteToText(note.header, {}, note.signoff, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  // Built once and shared across runs; composeNote only reads them.
  static const quillary::NoteTemplate kClinic = clinicTemplate();
  static const quillary::NoteTemplate kDefault = quillary::defaultTemplate();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first line, when short, is the patient's name: names reach patterns too.
  std::string name = "Jonah Whitlock";
  std::string_view dictation = input;
  const std::size_t newline = input.find('\n');
  // A first line of at most 40 bytes, even an empty one, becomes the patient name, so odd names
  // reach the name patterns and the wording rewriter; otherwise the default name stays.
  if (newline != std::string_view::npos && newline <= 40) {
    name = std::string(input.substr(0, newline));
    dictation = input.substr(newline + 1);
  }
  quillary::CompositionContext context{.patientName = name,
                                       .dob = "1975-05-09",
                                       .dateOfService = "2026-09-21",
                                       .visitNumber = 1,
                                       .carried = {}};
  context.carried["Insurance"] = "Acme";

  const quillary::ComposedNote clinic = quillary::composeNote(dictation, kClinic, context);
  checkNote(clinic, kClinic);
  // Composing again must give an equal note, so nothing may carry over between calls.
  check(quillary::composeNote(dictation, kClinic, context) == clinic);
  // The same dictation is also checked against the default template.
  checkNote(quillary::composeNote(dictation, kDefault, context), kDefault);
  (void)quillary::splitTreatmentList(dictation);
  (void)quillary::matchStockPhrase(dictation, kClinic.sections[4].stock);
  return 0;
}
