#include "format/read_html.h"

#include <charconv>

#include "common/pattern.h"
#include "common/text.h"
#include "format/read_note.h"
#include "format/reading_internal.h"

namespace quillary {

namespace {

// The code point of a numeric reference, or U+FFFD when it names no character.
char32_t numericReference(std::string_view digits, int base) {
  unsigned long value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (error != std::errc() || end != digits.data() + digits.size()) return 0xFFFD;
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
  return static_cast<char32_t>(value);
}

std::string replaceNoBreakSpaces(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
      out.push_back(' ');
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

bool isAsciiWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

struct LineElement {
  std::string tag;  // lower case
  std::size_t innerStart;
  std::size_t innerEnd;
};

// The elements matched by "<(h[1-6]|p|li|tr)\b[^>]*>([\s\S]*?)<\/\1>" without regard to case,
// scanned left to right, each ending at the first closing tag of its name. Written out by hand
// because a pattern engine's match limit would end the scan early, and silently, inside a very
// long element.
std::vector<LineElement> findLineElements(std::string_view html) {
  const std::string lower = asciiLower(html);
  std::vector<LineElement> elements;
  // Where a closing tag of a name was last found missing: none occurs at or after it.
  std::vector<std::pair<std::string, std::size_t>> missingFrom;
  auto closingAfter = [&](const std::string& tag, std::size_t from) -> std::size_t {
    for (const auto& [name, at] : missingFrom) {
      if (name == tag && from >= at) return std::string::npos;
    }
    const std::size_t found = lower.find("</" + tag + ">", from);
    if (found == std::string::npos) missingFrom.emplace_back(tag, from);
    return found;
  };

  std::size_t pos = 0;
  while ((pos = lower.find('<', pos)) != std::string::npos) {
    std::size_t nameEnd = pos + 1;
    std::string tag;
    if (nameEnd < lower.size() && lower[nameEnd] == 'h' && nameEnd + 1 < lower.size() &&
        lower[nameEnd + 1] >= '1' && lower[nameEnd + 1] <= '6') {
      tag = lower.substr(nameEnd, 2);
    } else if (lower.compare(nameEnd, 1, "p") == 0) {
      tag = "p";
    } else if (lower.compare(nameEnd, 2, "li") == 0 || lower.compare(nameEnd, 2, "tr") == 0) {
      tag = lower.substr(nameEnd, 2);
    }
    nameEnd += tag.size();
    if (tag.empty() || (nameEnd < lower.size() && isAsciiWordChar(lower[nameEnd]))) {
      ++pos;
      continue;
    }
    const std::size_t openEnd = lower.find('>', nameEnd);
    if (openEnd == std::string::npos) break;  // no later element can close its start tag either
    const std::size_t close = closingAfter(tag, openEnd + 1);
    if (close == std::string::npos) {
      ++pos;
      continue;
    }
    elements.push_back({tag, openEnd + 1, close});
    pos = close + tag.size() + 3;
  }
  return elements;
}

}  // namespace

std::string decodeHtmlEntities(std::string_view text) {
  static const Pattern kEntity(R"(&(#\d+|#x[0-9a-f]+|\w+);)", Pattern::kCaseless);
  return kEntity.replaceAll(text, [](const Match& m) -> std::string {
    std::string_view ref = m.group(1);
    std::string out;
    if (ref[0] == '#') {
      if (ref.size() > 1 && (ref[1] == 'x' || ref[1] == 'X')) {
        appendCodePoint(out, numericReference(ref.substr(2), 16));
      } else {
        appendCodePoint(out, numericReference(ref.substr(1), 10));
      }
      return out;
    }
    std::string name = asciiLower(ref);
    if (name == "amp") return "&";
    if (name == "lt") return "<";
    if (name == "gt") return ">";
    if (name == "quot") return "\"";
    if (name == "apos") return "'";
    if (name == "nbsp") return " ";
    return m.str();
  });
}

std::vector<SampleLine> htmlToSampleLines(std::string_view rawHtml) {
  static const Pattern kCellBoundary(R"(<\/t[dh]>\s*<t[dh][^>]*>)", Pattern::kCaseless);
  static const Pattern kBreak(R"(<br\s*\/?>)", Pattern::kCaseless);
  static const Pattern kTag(R"(<[^>]+>)");
  static const Pattern kWhollyBold(R"(^\s*<(strong|b)>[\s\S]*<\/\1>\s*$)", Pattern::kCaseless);

  // Patterns see nothing in text that is not UTF-8, so damaged bytes are made readable first.
  const std::string html = decodeUtf8Text(rawHtml, false);
  std::vector<SampleLine> lines;
  for (const LineElement& element : findLineElements(html)) {
    const std::string& tag = element.tag;
    std::string inner = html.substr(element.innerStart, element.innerEnd - element.innerStart);
    if (tag == "tr") inner = kCellBoundary.replaceAll(inner, std::string_view("    "));
    std::string text = kBreak.replaceAll(inner, std::string_view("\n"));
    text = kTag.replaceAll(text, std::string_view(""));
    text = replaceNoBreakSpaces(decodeHtmlEntities(text));

    std::optional<LineHint> hint;
    if (tag[0] == 'h') {
      hint = LineHint::Heading;
    } else if (tag == "li") {
      hint = LineHint::List;
    } else if (kWhollyBold.test(inner)) {
      hint = LineHint::Bold;
    }

    std::size_t start = 0;
    while (true) {
      std::size_t end = text.find('\n', start);
      std::string_view piece = std::string_view(text).substr(
          start, end == std::string::npos ? std::string::npos : end - start);
      lines.push_back({std::string(reading::trimEndSpace(piece)), hint});
      if (end == std::string::npos) break;
      start = end + 1;
    }
    if (tag == "p" && isBlank(text)) lines.push_back({"", std::nullopt});
  }
  return lines;
}

}  // namespace quillary
