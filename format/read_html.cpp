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
  static const Pattern kElement(R"(<(h[1-6]|p|li|tr)\b[^>]*>([\s\S]*?)<\/\1>)", Pattern::kCaseless);
  static const Pattern kCellBoundary(R"(<\/t[dh]>\s*<t[dh][^>]*>)", Pattern::kCaseless);
  static const Pattern kBreak(R"(<br\s*\/?>)", Pattern::kCaseless);
  static const Pattern kTag(R"(<[^>]+>)");
  static const Pattern kWhollyBold(R"(^\s*<(strong|b)>[\s\S]*<\/\1>\s*$)", Pattern::kCaseless);

  // Patterns see nothing in text that is not UTF-8, so damaged bytes are made readable first.
  const std::string html = decodeUtf8Text(rawHtml, false);
  std::vector<SampleLine> lines;
  for (const Match& element : kElement.findAll(html)) {
    const std::string tag = asciiLower(element.group(1));
    std::string inner = element.str(2);
    if (tag == "tr") inner = kCellBoundary.replaceAll(inner, std::string_view("    "));
    std::string text = kBreak.replaceAll(inner, std::string_view("\n"));
    text = kTag.replaceAll(text, std::string_view(""));
    text = replaceNoBreakSpaces(decodeHtmlEntities(text));

    std::optional<std::string> hint;
    if (tag[0] == 'h') {
      hint = "heading";
    } else if (tag == "li") {
      hint = "list";
    } else if (kWhollyBold.test(inner)) {
      hint = "bold";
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
    if (tag == "p" && reading::isBlank(text)) lines.push_back({"", std::nullopt});
  }
  return lines;
}

}  // namespace quillary
