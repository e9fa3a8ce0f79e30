/*
 * Reads the labelled values on a note's header lines, maps each label to the fact it stands for,
 * and learns a clinic's header from the header lines of several sample notes. parseHeaderFields
 * removes bold mark-up from labels, scans the line with one pattern, and splits off a
 * parenthesised birth date, chart number or age as a field of its own. learnHeader parses every
 * line of every sample to pool the values found under each lowercased label. It then walks the
 * sample with the most header lines. Field lines become Fields lines, whose value is fixed only
 * when every sample agrees. Any other line is kept as Static only if another sample has the same
 * line once dates and salutations are normalised.
 */
#include "format/header_fields.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "common/pattern.h"
#include "common/text.h"
#include "format/date_forms.h"

namespace quillary {

namespace {

const Pattern& headerFieldPattern() {
  // The value is matched lazily and stops before the first of these: two or more spaces and a
  // capitalised label with a colon, a listed label such as DOB or MRN with a colon, a pipe before
  // a capital, a tab, or the end of the line. So "Patient: Mara Quintrell    DOB: 03/14/1979"
  // gives two matches.
  static const Pattern pattern(
      R"(([A-Z][A-Za-z#./ ]{0,24}?)\s*:\s*(.*?)(?=\s{2,}[A-Z][A-Za-z#./ ]{0,24}?\s*:|\s+(?:DOB|D\.O\.B\.?|Date of Birth|Visit #|Visit No\.?|Visit|Date of Service|Date|DOS|MRN|Provider|Clinician|Therapist|Physician|Age|Sex|Gender|Insurance|Acct|Account|Referring(?: Physician| Provider)?)\s*:|\s*\|\s*[A-Z]|\t|$))");
  return pattern;
}

// "**Label:**" and "**Label**:" written as "Label:".
const Pattern& boldLabelPattern() {
  static const Pattern pattern(R"(\*\*([A-Z][A-Za-z#./ ]{0,24}?)\s*(?::\s*\*\*|\*\*\s*:))");
  return pattern;
}

std::string withoutBoldLabels(std::string_view line) {
  // A line without "**" skips the regex and is copied as it is.
  if (line.find("**") == std::string_view::npos) return std::string(line);
  // Both "**DOB:**" and "**DOB**:" become "DOB:", keeping only the label group.
  std::string out = boldLabelPattern().replaceAll(
      line, [](const Match& m) { return std::string(m.group(1)) + ":"; });
  return out;
}

// The slot of a label as a learned header uses it: a letter's "RE:" line names the patient.
HeaderSlot learnedSlotOf(std::string_view label) {
  static const Pattern kRegarding(R"(^\s*(?:re|regarding)\s*$)", Pattern::kCaseless);
  // Only a label that is wholly "re" or "regarding", in any case, is taken as the patient; every
  // other label goes through headerSlotOf.
  if (kRegarding.test(label)) return HeaderSlot::Patient;
  return headerSlotOf(label);
}

// Labels whose values belong to the patient, however alike the sample notes happen to be.
bool perPatientLabel(std::string_view label) {
  static const Pattern kPerPatient(
      R"(^\s*(?:referr\w*(?: physician| provider| doctor| by)?|dx|diagnos[ie]s|mrn|chart(?: #| no\.?)?|acct(?: #)?|account(?: #| no\.?)?|insurance|claim(?: #)?|case(?: #)?|age|sex|gender|re|regarding)\s*$)",
      Pattern::kCaseless);
  // A value under one of these labels is never learned as fixed text, even when every sample has
  // the same value.
  return kPerPatient.test(label);
}

bool boldLabelIn(std::string_view line, std::string_view label) {
  // This matches only when "**" comes right before the label, as in "**DOB:**".
  return line.find("**" + std::string(label)) != std::string_view::npos;
}

}  // namespace

std::vector<HeaderFieldValue> parseHeaderFields(std::string_view line) {
  std::vector<HeaderFieldValue> fields;
  const std::string plain = withoutBoldLabels(line);
  static const Pattern kParenthesised(
      R"(^(.*?\S)\s*\(\s*(DOB|D\.O\.B\.?|Date of Birth|MRN|Chart #|Age)\s*:?\s*([^()]*?)\s*\)$)",
      Pattern::kCaseless);
  for (const Match& m : headerFieldPattern().findAll(plain)) {
    std::string label = trimmed(m.group(1));
    if (label.empty()) continue;
    std::string value = trimmed(m.group(2));
    // For the value "Ann Lee (DOB 03/02/1961)", the groups are "Ann Lee", "DOB" and "03/02/1961".
    // The second field is marked inParentheses.
    if (auto inner = kParenthesised.search(value)) {
      fields.push_back({std::move(label), inner->str(1)});
      fields.push_back({inner->str(2), inner->str(3), true});
      continue;
    }
    fields.push_back({std::move(label), std::move(value)});
  }
  return fields;
}

HeaderSlot headerSlotOf(std::string_view label) {
  static const std::vector<std::pair<HeaderSlot, Pattern>> kSlots = [] {
    std::vector<std::pair<HeaderSlot, Pattern>> rows;
    rows.emplace_back(HeaderSlot::Patient,
                      Pattern(R"(^(patient(?: name)?|name|pt(?: name)?|client)$)"));
    rows.emplace_back(HeaderSlot::Dob, Pattern(R"(^(dob|d\.o\.b\.?|date of birth|birth ?date)$)"));
    rows.emplace_back(
        HeaderSlot::Date,
        Pattern(
            R"(^(date(?: of service)?|dos|visit date|service date|date seen|date of (?:visit|treatment|exam|examination)|(?:exam|treatment) date)$)"));
    rows.emplace_back(
        HeaderSlot::Visit,
        Pattern(R"(^(visit(?: #| no\.?| number)?|visit|treatment #|tx #|session(?: #)?)$)"));
    rows.emplace_back(
        HeaderSlot::Provider,
        Pattern(
            R"(^(provider|clinician|physician|therapist|doctor|treating (?:provider|clinician)|rendering provider)$)"));
    return rows;
  }();
  std::string text = asciiLower(label);
  // The '*' and '(' that learnHeader puts before a bold or parenthesised label are dropped here,
  // so "(DOB" still maps to Dob. The rows are tried in order and the first match wins.
  std::erase_if(text, [](char c) { return c == '*' || c == '('; });
  text = trimmed(text);
  for (const auto& [slot, pattern] : kSlots) {
    if (pattern.test(text)) return slot;
  }
  return HeaderSlot::Other;
}

std::vector<HeaderLine> learnHeader(const std::vector<std::vector<std::string>>& headers) {
  std::vector<HeaderLine> out;
  if (headers.empty()) return out;
  // The model is the sample with the most header lines; on a tie the earliest sample is kept.
  std::size_t model = 0;
  for (std::size_t i = 1; i < headers.size(); ++i) {
    if (headers[i].size() > headers[model].size()) model = i;
  }

  // A label seen twice in one sample adds two values to its list.
  std::unordered_map<std::string, std::vector<std::string>> valuesByLabel;
  for (const auto& lines : headers) {
    for (const std::string& line : lines) {
      for (const HeaderFieldValue& f : parseHeaderFields(line)) {
        valuesByLabel[asciiLower(f.label)].push_back(f.value);
      }
    }
  }

  // A fixed line compares with its dates written as the date slot: a letter's date line is
  // the same line in every letter.
  // A salutation names whoever this letter goes to; the addressee is filled for each note.
  auto fixedForm = [](std::string_view line) {
    static const Pattern kSalutation(R"(^Dear\s+\S.*$)");
    const std::string text = trimmed(line);
    if (kSalutation.test(text)) return std::string("Dear {addressee},");
    return datePattern().replaceAll(text, "{date}");
  };

  for (const std::string& line : headers[model]) {
    const std::vector<HeaderFieldValue> fields = parseHeaderFields(line);
    if (!fields.empty()) {
      HeaderLine headerLine;
      headerLine.kind = HeaderLineKind::Fields;
      // The gap comes from the model line: a pipe wins over a tab, and a tab wins over the default
      // gap.
      headerLine.gap = line.find('|') != std::string::npos    ? " | "
                       : line.find('\t') != std::string::npos ? "\t"
                                                              : std::string(kDefaultHeaderGap);
      for (const HeaderFieldValue& f : fields) {
        HeaderField field;
        const bool bold = boldLabelIn(line, f.label);
        field.label = bold ? "**" + f.label : f.label;
        field.slot = learnedSlotOf(f.label);
        field.sep = bold ? ":** " : ": ";
        if (f.inParentheses) {
          // Written back the same way: '(DOB 02/11/1958)' after the value before it.
          field.label = "(" + f.label;
          // The colon is written back only if the model line had "Label:" inside the parentheses.
          field.sep = line.find(f.label + ":") != std::string::npos ? ": " : " ";
        }
        const auto& values = valuesByLabel[asciiLower(f.label)];
        // A value is fixed only when its label is not per-patient, its count equals the number of
        // samples, there are at least two samples, and all the values are equal. For example,
        // "Clinic: Westside" in each of 3 samples gives the constant "Westside".
        if (!perPatientLabel(f.label) && values.size() == headers.size() && values.size() > 1 &&
            std::all_of(values.begin(), values.end(),
                        [&](const std::string& v) { return v == values.front(); })) {
          field.constant = values.front();
        }
        headerLine.fields.push_back(std::move(field));
      }
      out.push_back(std::move(headerLine));
      continue;
    }
    const std::string text = fixedForm(line);
    // With a single sample, every non-field line is kept. Otherwise a line is kept only when some
    // other sample has a line with the same fixed form, compared without regard to case.
    bool shared = headers.size() == 1;
    for (std::size_t other = 0; other < headers.size() && !shared; ++other) {
      if (other == model) continue;
      for (const std::string& candidate : headers[other]) {
        if (asciiLower(fixedForm(candidate)) == asciiLower(text)) {
          shared = true;
          break;
        }
      }
    }
    if (shared) {
      HeaderLine headerLine;
      headerLine.kind = HeaderLineKind::Static;
      headerLine.text = text;
      out.push_back(std::move(headerLine));
    }
  }
  return out;
}

}  // namespace quillary
