#include "common/pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "common/text.h"

namespace quillary {

namespace {

// The white space of "\s", as items of a character class. PCRE2's own "\s" (without UCP) is
// ASCII-only, and its Unicode space property lacks U+FEFF, so the set is spelled out.
constexpr std::string_view kSpaceItems =
    R"(\t\n\x0B\f\r\x{20}\x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F})"
    R"(\x{3000}\x{FEFF})";

std::string spaceClass(bool negated) {
  return std::string(negated ? "[^" : "[") + std::string(kSpaceItems) + "]";
}

// Copies "\Q...\E" (starting at the backslash) verbatim; returns the index after it.
std::size_t copyQuoted(std::string_view src, std::size_t i, std::string& out) {
  std::size_t close = src.find("\\E", i + 2);
  std::size_t end = close == std::string_view::npos ? src.size() : close + 2;
  out.append(src.substr(i, end - i));
  return end;
}

// Rewrites one character class starting at src[i] == '['. Returns the index after its closing
// bracket. "\s" becomes the list of white space; "\S" cannot be written as a class item, so a
// class holding it becomes an equivalent group:
//   [abc\S]   ->  (?:[abc]|[^<space>])      a listed item, or anything but white space
//   [^abc\S]  ->  (?:(?![abc])[<space>])    white space that is none of the listed items
std::size_t rewriteClass(std::string_view src, std::size_t i, std::string& out) {
  std::size_t j = i + 1;
  bool negated = j < src.size() && src[j] == '^';
  if (negated) ++j;
  std::string items;
  bool hasNonSpace = false;
  while (j < src.size() && src[j] != ']') {
    char c = src[j];
    if (c == '\\' && j + 1 < src.size()) {
      char next = src[j + 1];
      if (next == 's') {
        items.append(kSpaceItems);
        j += 2;
        // A hyphen right after a class escape is a literal hyphen, not a range from U+FEFF.
        if (j + 1 < src.size() && src[j] == '-' && src[j + 1] != ']') {
          items.append("\\-");
          ++j;
        }
      } else if (next == 'S') {
        hasNonSpace = true;
        j += 2;
      } else if (next == 'Q') {
        j = copyQuoted(src, j, items);
      } else {
        // "\cX" is one control character whatever X is (even "[" or "\\").
        std::size_t n = next == 'c' && j + 2 < src.size() ? 3 : 2;
        items.append(src.substr(j, n));
        j += n;
      }
    } else if (c == '[' && j + 1 < src.size() &&
               (src[j + 1] == ':' || src[j + 1] == '.' || src[j + 1] == '=')) {
      // A POSIX class such as [:alpha:] runs to its own closing ":]".
      char kind = src[j + 1];
      std::size_t close = src.find(std::string{kind, ']'}, j + 2);
      std::size_t end = close == std::string_view::npos ? src.size() : close + 2;
      items.append(src.substr(j, end - j));
      j = end;
    } else {
      items.push_back(c);
      ++j;
    }
  }
  std::size_t after = j < src.size() ? j + 1 : j;  // an unclosed class is left for PCRE2 to reject
  if (!hasNonSpace) {
    out.append(negated ? "[^" : "[").append(items);
    if (j < src.size()) out.push_back(']');
    return after;
  }
  if (!negated) {
    if (items.empty()) {
      out.append(spaceClass(true));
    } else {
      out.append("(?:[").append(items).append("]|").append(spaceClass(true)).append(")");
    }
  } else {
    if (items.empty()) {
      out.append(spaceClass(false));
    } else {
      out.append("(?:(?![").append(items).append("])").append(spaceClass(false)).append(")");
    }
  }
  return after;
}

// Gives "\s" and "\S" the meaning of the system's notation; everything else passes unchanged.
std::string rewriteSource(std::string_view src) {
  std::string out;
  out.reserve(src.size() + 64);
  std::size_t i = 0;
  while (i < src.size()) {
    char c = src[i];
    if (c == '\\' && i + 1 < src.size()) {
      char next = src[i + 1];
      if (next == 's' || next == 'S') {
        out.append(spaceClass(next == 'S'));
        i += 2;
      } else if (next == 'Q') {
        i = copyQuoted(src, i, out);
      } else {
        std::size_t n = next == 'c' && i + 2 < src.size() ? 3 : 2;
        out.append(src.substr(i, n));
        i += n;
      }
    } else if (c == '[') {
      i = rewriteClass(src, i, out);
    } else if (c == '(' && src.substr(i, 3) == "(?#") {
      std::size_t close = src.find(')', i);
      std::size_t end = close == std::string_view::npos ? src.size() : close + 1;
      out.append(src.substr(i, end - i));
      i = end;
    } else {
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

std::string errorMessage(int code) {
  PCRE2_UCHAR buffer[256];
  int n = pcre2_get_error_message(code, buffer, sizeof buffer);
  if (n < 0) return "error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
}

// Per-thread match state: a Pattern is shared between threads, so nothing mutable lives in it.
struct ThreadMatchState {
  pcre2_match_data* data = nullptr;
  std::uint32_t pairs = 0;
  pcre2_match_context* context = nullptr;
  pcre2_jit_stack* jitStack = nullptr;

  ThreadMatchState() {
    context = pcre2_match_context_create(nullptr);
    // The default JIT stack (32 KiB on the machine stack) is small for long alternations over
    // long texts; a larger one keeps such matches from failing.
    jitStack = pcre2_jit_stack_create(32 * 1024, 2 * 1024 * 1024, nullptr);
    if (context && jitStack) pcre2_jit_stack_assign(context, nullptr, jitStack);
  }
  ~ThreadMatchState() {
    pcre2_match_data_free(data);
    pcre2_match_context_free(context);
    pcre2_jit_stack_free(jitStack);
  }
  ThreadMatchState(const ThreadMatchState&) = delete;
  ThreadMatchState& operator=(const ThreadMatchState&) = delete;

  pcre2_match_data* dataFor(std::uint32_t needed) {
    if (data == nullptr || pairs < needed) {
      pcre2_match_data_free(data);
      data = pcre2_match_data_create(needed, nullptr);
      pairs = data ? needed : 0;
      if (data == nullptr) throw std::bad_alloc();
    }
    return data;
  }
};

ThreadMatchState& threadState() {
  thread_local ThreadMatchState state;
  return state;
}

// Moves an offset that falls inside a UTF-8 sequence on to the next code point boundary.
std::size_t alignToCodePoint(std::string_view text, std::size_t offset) {
  while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) {
    ++offset;
  }
  return offset;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Match::Match(std::string_view subject, std::vector<std::ptrdiff_t> offsets)
    : Match(subject, offsets.data(), offsets.size()) {}

Match::Match(std::string_view subject, const std::ptrdiff_t* offsets, std::size_t count)
    : subject_(subject) {
  static constexpr std::ptrdiff_t kEmpty[2] = {0, 0};
  if (count < 2) {
    offsets = kEmpty;
    count = 2;
  }
  count_ = count & ~std::size_t{1};  // whole pairs only
  if (count_ <= kInlineOffsets) {
    std::copy(offsets, offsets + count_, inline_.begin());
  } else {
    heap_.assign(offsets, offsets + count_);
  }
}

bool Match::has(std::size_t i) const {
  return 2 * i + 1 < count_ && offsets()[2 * i] >= 0;
}

std::string_view Match::group(std::size_t i) const {
  if (!has(i)) return {};
  auto begin = static_cast<std::size_t>(offsets()[2 * i]);
  auto end = static_cast<std::size_t>(offsets()[2 * i + 1]);
  if (end < begin) return {};  // only possible with \K inside a look-ahead
  return subject_.substr(begin, end - begin);
}

std::size_t Match::groupStart(std::size_t i) const {
  return has(i) ? static_cast<std::size_t>(offsets()[2 * i]) : std::string_view::npos;
}

std::size_t Match::groupEnd(std::size_t i) const {
  return has(i) ? static_cast<std::size_t>(offsets()[2 * i + 1]) : std::string_view::npos;
}

// ---------------------------------------------------------------------------------------------

struct Pattern::Compiled {
  std::string source;
  unsigned flags = 0;
  pcre2_code* code = nullptr;  // set by `ready` (read only after `readyOnce`)
  bool jit = false;            // compiled to machine code (likewise)
  std::uint32_t pairs = 1;     // whole match plus capture groups (likewise)
  mutable std::once_flag readyOnce;

  Compiled(std::string_view text, unsigned options) : source(text), flags(options) {}
  ~Compiled() { pcre2_code_free(code); }

  // The pattern is compiled, and then compiled to machine code, on its first match rather than
  // when it is built: a short run (one line through `quillary extract`) then pays only for the
  // patterns it uses. An invalid pattern throws here, and again on every later use.
  void ready() const {
    std::call_once(readyOnce, [this] { const_cast<Compiled*>(this)->compile(); });
  }

  void compile() {
    const std::string rewritten = rewriteSource(source);
    // \C matches one byte and could split a UTF-8 sequence; no pattern of ours needs it.
    std::uint32_t options =
        PCRE2_UTF | PCRE2_DOLLAR_ENDONLY | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_NEVER_BACKSLASH_C;
    if (flags & kCaseless) options |= PCRE2_CASELESS;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(rewritten.data()), rewritten.size(), options,
                         &errorCode, &errorOffset, nullptr);
    if (code == nullptr) {
      throw std::invalid_argument("invalid pattern \"" + source + "\": " + errorMessage(errorCode) +
                                  " (at offset " + std::to_string(errorOffset) +
                                  " of the compiled form)");
    }
    std::uint32_t captures = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
    pairs = captures + 1;
    // Without JIT support the interpreter is used; matching stays correct, only slower.
    if (!(flags & kInterpreted)) jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
  }

  // One match attempt on text already known to be valid UTF-8.
  std::optional<Match> matchAt(std::string_view text, std::size_t from,
                               std::uint32_t extraOptions = 0) const {
    if (from > text.size()) return std::nullopt;
    ready();
    ThreadMatchState& state = threadState();
    pcre2_match_data* data = state.dataFor(pairs);
    // An empty view may carry no address at all; the machine code needs a real one even then.
    const auto subject = reinterpret_cast<PCRE2_SPTR>(text.data() != nullptr ? text.data() : "");
    // The machine code is entered directly when it can run the match: that skips the
    // interpreter's checks, which every engine pass would otherwise pay once per attempt.
    int rc = jit && extraOptions == 0
                 ? pcre2_jit_match(code, subject, text.size(), from, 0, data, state.context)
                 : pcre2_match(code, subject, text.size(), from, PCRE2_NO_UTF_CHECK | extraOptions,
                               data, state.context);
    // Anything but a match (no match, or a resource limit hit) is treated as no match: the
    // callers are engine passes that must not fail on an odd text.
    if (rc < 0) return std::nullopt;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    const std::size_t count = 2 * static_cast<std::size_t>(pairs);
    // rc counts the pairs up to the highest group that was set; later ones stay unset.
    const std::size_t set = std::min(count, rc == 0 ? count : 2 * static_cast<std::size_t>(rc));
    auto toOffset = [](PCRE2_SIZE o) {
      return o == PCRE2_UNSET ? std::ptrdiff_t{-1} : static_cast<std::ptrdiff_t>(o);
    };
    std::array<std::ptrdiff_t, 24> small;
    std::vector<std::ptrdiff_t> large;
    std::ptrdiff_t* offsets = small.data();
    if (count > small.size()) {
      large.resize(count);
      offsets = large.data();
    }
    for (std::size_t k = 0; k < count; ++k) offsets[k] = k < set ? toOffset(ovector[k]) : -1;
    return Match(text, offsets, count);
  }

  // Calls `each` for every match of a global search over valid UTF-8 text, the way a global
  // search steps: after an empty match the next attempt starts one code point further on.
  template <typename Each>
  void forEachMatch(std::string_view text, Each&& each) const {
    std::size_t pos = 0;
    while (pos <= text.size()) {
      std::optional<Match> m = matchAt(text, pos);
      if (!m) break;
      std::size_t start = m->start();
      std::size_t end = std::max(m->end(), start);
      if (!each(*m)) break;
      if (end == start) {
        if (end >= text.size()) break;
        pos = end + codePointSize(text, end);
      } else {
        pos = end;
      }
    }
  }
};

Pattern::Pattern(std::string_view source, unsigned flags)
    : compiled_(std::make_unique<Compiled>(source, flags)) {
  // One built for a single call, often from outside text, is compiled at once, so that an
  // invalid one throws where it is built.
  if (flags & kInterpreted) compiled_->ready();
}

Pattern::~Pattern() = default;

const std::string& Pattern::source() const {
  return compiled_->source;
}
Pattern::Pattern(Pattern&&) noexcept = default;
Pattern& Pattern::operator=(Pattern&&) noexcept = default;

std::optional<Match> Pattern::search(std::string_view text, std::size_t from) const {
  if (from > text.size() || !isValidUtf8(text)) return std::nullopt;
  return compiled_->matchAt(text, alignToCodePoint(text, from));
}

std::optional<Match> Pattern::searchChecked(std::string_view text, std::size_t from) const {
  if (from > text.size()) return std::nullopt;
  return compiled_->matchAt(text, from);
}

bool Pattern::fullMatch(std::string_view text) const {
  if (!isValidUtf8(text)) return false;
  // Anchoring at match time runs the interpreter rather than the JIT code; whole-text tests are
  // made on short texts.
  return compiled_->matchAt(text, 0, PCRE2_ANCHORED | PCRE2_ENDANCHORED).has_value();
}

std::vector<Match> Pattern::findAll(std::string_view text) const {
  std::vector<Match> matches;
  if (!isValidUtf8(text)) return matches;
  compiled_->forEachMatch(text, [&](Match& m) {
    matches.push_back(std::move(m));
    return true;
  });
  return matches;
}

std::string Pattern::replaceAll(std::string_view text,
                                const std::function<std::string(const Match&)>& replacement) const {
  if (!isValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  compiled_->forEachMatch(text, [&](const Match& m) {
    out.append(text.substr(copied, m.start() - copied));
    out.append(replacement(m));
    copied = std::max(m.end(), m.start());
    return true;
  });
  out.append(text.substr(copied));
  return out;
}

namespace {

// Expands a replacement template: "$&" the match, "$`" the text before it, "$'" the text after
// it, "$1".."$99" a group (empty when unset), "$$" a dollar sign. A "$" that starts none of
// these, or names a group the pattern does not have, stays as written.
std::string expandTemplate(std::string_view tmpl, const Match& m, std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    char c = tmpl[i];
    if (c != '$' || i + 1 >= tmpl.size()) {
      out.push_back(c);
      continue;
    }
    char next = tmpl[i + 1];
    auto isDigit = [](char d) { return d >= '0' && d <= '9'; };
    if (next == '$') {
      out.push_back('$');
      ++i;
    } else if (next == '&') {
      out.append(m.group(0));
      ++i;
    } else if (next == '`') {
      out.append(text.substr(0, m.start()));
      ++i;
    } else if (next == '\'') {
      out.append(text.substr(std::min(std::max(m.end(), m.start()), text.size())));
      ++i;
    } else if (isDigit(next)) {
      std::size_t one = static_cast<std::size_t>(next - '0');
      if (i + 2 < tmpl.size() && isDigit(tmpl[i + 2])) {
        std::size_t two = one * 10 + static_cast<std::size_t>(tmpl[i + 2] - '0');
        if (two >= 1 && two <= m.groupCount()) {
          out.append(m.group(two));
          i += 2;
          continue;
        }
      }
      if (one >= 1 && one <= m.groupCount()) {
        out.append(m.group(one));
        ++i;
      } else {
        out.push_back('$');
      }
    } else {
      out.push_back('$');
    }
  }
  return out;
}

}  // namespace

std::string Pattern::replaceAll(std::string_view text, std::string_view replacementTemplate) const {
  return replaceAll(text,
                    [&](const Match& m) { return expandTemplate(replacementTemplate, m, text); });
}

std::string Pattern::replaceFirst(std::string_view text,
                                  std::string_view replacementTemplate) const {
  std::optional<Match> m = search(text);
  if (!m) return std::string(text);
  std::string out(text.substr(0, m->start()));
  out.append(expandTemplate(replacementTemplate, *m, text));
  out.append(text.substr(std::max(m->end(), m->start())));
  return out;
}

std::vector<std::string> Pattern::split(std::string_view text) const {
  std::vector<std::string> pieces;
  if (!isValidUtf8(text)) {
    pieces.emplace_back(text);
    return pieces;
  }
  if (text.empty()) {
    // An empty text splits into nothing when the pattern matches it, else into itself.
    if (!compiled_->matchAt(text, 0)) pieces.emplace_back();
    return pieces;
  }
  // As a global split does: a match that ends where the previous piece ended (an empty match
  // right after the last cut) does not cut, and nothing cuts at the very end of the text.
  std::size_t pieceStart = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::optional<Match> m = compiled_->matchAt(text, pos);
    if (!m || m->start() >= text.size()) break;
    std::size_t end = std::max(m->end(), m->start());
    if (end == pieceStart) {
      pos = m->start() + codePointSize(text, m->start());
      continue;
    }
    pieces.emplace_back(text.substr(pieceStart, m->start() - pieceStart));
    pieceStart = end;
    pos = end;
  }
  pieces.emplace_back(text.substr(pieceStart));
  return pieces;
}

std::string escapePattern(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    // Every ASCII punctuation character (and space, for extended mode) is escaped: a backslash
    // before a non-alphanumeric character always means the character itself.
    bool punct = (u >= 0x20 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) ||
                 (u >= 0x7B && u <= 0x7E);
    if (punct) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

}  // namespace quillary
