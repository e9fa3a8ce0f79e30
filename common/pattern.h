#pragma once
// Compiled regular expressions with the system's pattern notation.
//
//   static const quillary::Pattern kPain(R"(\bpain\s+(\d+)\s*/\s*10\b)",
//                                        quillary::Pattern::kCaseless);
//   if (auto m = kPain.search(text)) {
//     std::string_view score = m->group(1);           // "7"
//   }
//   for (const quillary::Match& m : kPain.findAll(text)) { ... }
//   std::string out = kPain.replaceAll(
//       text, [](const quillary::Match& m) { return "[" + m.str() + "]"; });
//
// Notation: "\b", "\w" and "\d" are ASCII-only; "\s" (and "\S", also inside classes) means every
// Unicode white space character; "$" matches only at the very end of the subject. A class holding
// "\S" is matched as a group ("[a\S]" as "(?:[a]|\S)", "[^a\S]" as "(?:(?![a])\s)"): it still
// stands for one character, also in look-behind. PCRE2 10.42 has no variable-length look-behind:
// write `(?<!x\s?)` as `(?<!x|x\s)`. A Pattern is immutable once built and safe to share between
// threads: build each one once (a function-local static) and reuse it.
//
// Offsets are byte offsets into the UTF-8 subject. Text that is not valid UTF-8 never matches
// and is returned unchanged by replaceAll.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillary {

// One match: the whole match is group 0. A group that did not take part in the match is
// "unset", which is distinguishable from a group that matched the empty string.
class Match {
 public:
  Match(std::string_view subject, std::vector<std::ptrdiff_t> offsets);
  // `count` offsets (pairs of start and end, -1 for unset) copied from `offsets`.
  Match(std::string_view subject, const std::ptrdiff_t* offsets, std::size_t count);

  std::size_t start() const { return static_cast<std::size_t>(offsets()[0]); }
  std::size_t end() const { return static_cast<std::size_t>(offsets()[1]); }
  std::size_t groupCount() const { return count_ / 2 - 1; }

  // True when group i took part in the match.
  bool has(std::size_t i) const;
  // The text of group i; empty when unset (use has() to tell unset from empty).
  std::string_view group(std::size_t i = 0) const;
  std::string str(std::size_t i = 0) const { return std::string(group(i)); }
  // Byte offsets of group i in the subject; npos when unset.
  std::size_t groupStart(std::size_t i) const;
  std::size_t groupEnd(std::size_t i) const;

 private:
  // Most patterns have a handful of groups: their offsets live in the match itself, so that a
  // match costs no allocation; a pattern with more groups keeps them on the heap.
  static constexpr std::size_t kInlineOffsets = 24;

  const std::ptrdiff_t* offsets() const {
    return count_ <= kInlineOffsets ? inline_.data() : heap_.data();
  }

  std::string_view subject_;
  std::size_t count_ = 0;                                // pairs times two; -1 for unset groups
  std::array<std::ptrdiff_t, kInlineOffsets> inline_{};  // used when count_ fits
  std::vector<std::ptrdiff_t> heap_;                     // used otherwise
};

class Pattern {
 public:
  // kInterpreted skips compiling to machine code: for a pattern built for one call and run over
  // a few short texts (a patient's name, a template's headings), where compiling costs far more
  // than matching ever saves. Matches are the same either way.
  enum Flags : unsigned { kNone = 0, kCaseless = 1, kInterpreted = 2 };

  // The pattern is compiled (and, unless kInterpreted, compiled to machine code) on its first
  // match, so that a run pays only for the patterns it uses; a kInterpreted one, built for one
  // call, is compiled here. An invalid pattern throws std::invalid_argument naming the pattern
  // and PCRE2's message: a kInterpreted one here, any other on each use (for the program's own
  // patterns that is a programming error, which their tests meet).
  explicit Pattern(std::string_view source, unsigned flags = kNone);
  ~Pattern();
  Pattern(Pattern&&) noexcept;
  Pattern& operator=(Pattern&&) noexcept;
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;

  const std::string& source() const;

  // The first match starting at or after byte offset `from`. The whole subject is searched, so
  // look-behind sees the text before `from`.
  std::optional<Match> search(std::string_view text, std::size_t from = 0) const;
  // search() on text already known to be valid UTF-8, with `from` on a code point boundary (a
  // piece of a checked text cut between code points): skips the check, a pass over the text,
  // for callers that search the same text many times.
  std::optional<Match> searchChecked(std::string_view text, std::size_t from = 0) const;
  bool test(std::string_view text) const { return search(text).has_value(); }
  // Match anchored at both ends of the whole text.
  bool fullMatch(std::string_view text) const;

  // Successive non-overlapping matches from left to right, as a global search does. After an
  // empty match the search moves on by one code point.
  std::vector<Match> findAll(std::string_view text) const;

  // Replaces every match (global) by what the callback returns.
  std::string replaceAll(std::string_view text,
                         const std::function<std::string(const Match&)>& replacement) const;
  // Replaces every match by a template in which "$&" is the whole match, "$1".."$99" a group
  // (empty when unset), "$`" and "$'" the text before and after the match, and "$$" a dollar
  // sign. "$10" is group 10 when the pattern has one, else group 1 and a "0"; a "$" that names
  // no group stays as written.
  std::string replaceAll(std::string_view text, std::string_view replacementTemplate) const;
  // Replaces the first match only.
  std::string replaceFirst(std::string_view text, std::string_view replacementTemplate) const;

  // Splits around every match; captured groups are not inserted. Empty pieces are kept.
  std::vector<std::string> split(std::string_view text) const;

 private:
  struct Compiled;
  std::unique_ptr<Compiled> compiled_;
};

// Escapes every character that has a meaning in a pattern, so outside text can be matched
// literally inside a larger pattern.
std::string escapePattern(std::string_view text);

}  // namespace quillary
