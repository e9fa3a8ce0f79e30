#include "common/pattern.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/text.h"

namespace quillary {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::string utf8(char32_t cp) {
  std::string s;
  appendCodePoint(s, cp);
  return s;
}

std::vector<std::string> allMatches(const Pattern& p, std::string_view text) {
  std::vector<std::string> out;
  for (const Match& m : p.findAll(text)) out.push_back(m.str());
  return out;
}

std::vector<std::size_t> matchStarts(const Pattern& p, std::string_view text) {
  std::vector<std::size_t> out;
  for (const Match& m : p.findAll(text)) out.push_back(m.start());
  return out;
}

TEST(Pattern, FindsGroupsWithTheSystemNotation) {
  static const Pattern kPain(R"(\bpain\s+(\d+)\s*/\s*10\b)", Pattern::kCaseless);
  auto m = kPain.search("Worst PAIN\u00A07 / 10 today");
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->group(1), "7");
  EXPECT_EQ(m->start(), 6u);
  EXPECT_EQ(kPain.replaceAll("pain 3/10, pain 4/10", "[$1]"), "[3], [4]");
}

TEST(Pattern, WordAndDigitClassesAreAsciiOnly) {
  struct Case {
    const char* pattern;
    const char* text;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {R"(\w+)", "café naïve_x", {"caf", "na", "ve_x"}},
      {R"(\W+)", "café", {"é"}},
      {R"(\d+)",
       "\u0663\u0664 12 \uFF13",
       {"12"}},  // Arabic-Indic and full-width digits are not \d
      {R"(\D)", "1\u06632", {"\u0663"}},
      // é is not a word character, so a word boundary lies between it and a letter.
      {R"(\bx\b)", "\u00E9x\u00E9 axb", {"x"}},
      {R"(\Bx)", "\u00E9x axb", {"x"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(allMatches(Pattern(c.pattern), c.text), c.expected) << c.pattern << " on " << c.text;
  }
}

// Every code point the notation treats as white space, and some that look like it but are not.
const std::vector<char32_t> kSpaces = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0xA0,
                                       0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005,
                                       0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029,
                                       0x202F, 0x205F, 0x3000, 0xFEFF};
const std::vector<char32_t> kNotSpaces = {'a',    '0',     '_',    's',    'S',    '\\',
                                          0x00,   0x1C,    0x85,   0xB7,   0x180E, 0x200B,
                                          0x2060, 0x1F600, 0x1FFF, 0x200C, 0x3001};

TEST(Pattern, SpaceClassIsExactlyTheUnicodeWhiteSpaceList) {
  // Each form of \s and \S, alone and inside positive and negated classes. `in` is whether a
  // white space character matches, `out` whether a non-space character other than 'a' does.
  struct Form {
    const char* pattern;
    bool in;
    bool out;
  };
  const std::vector<Form> forms = {
      {R"(\s)", true, false},     {R"(\S)", false, true},     {R"([\s])", true, false},
      {R"([^\s])", false, true},  {R"([\S])", false, true},   {R"([^\S])", true, false},
      {R"([a\s])", true, false},  {R"([^a\s])", false, true}, {R"([a\S])", false, true},
      {R"([^a\S])", true, false}, {R"([\s\S])", true, true},  {R"([^\s\S])", false, false},
  };
  for (const Form& f : forms) {
    Pattern p(f.pattern);
    for (char32_t cp : kSpaces) {
      EXPECT_EQ(p.fullMatch(utf8(cp)), f.in) << f.pattern << " U+" << std::hex << unsigned(cp);
    }
    for (char32_t cp : kNotSpaces) {
      if (cp == 'a') continue;
      EXPECT_EQ(p.fullMatch(utf8(cp)), f.out) << f.pattern << " U+" << std::hex << unsigned(cp);
    }
  }
  // The listed item of a class with \S keeps its own meaning.
  EXPECT_TRUE(Pattern(R"([a\S])").fullMatch("a"));
  EXPECT_FALSE(Pattern(R"([^a\S])").fullMatch("a"));
  EXPECT_FALSE(Pattern(R"([^\t\S])").fullMatch("\t"));
  EXPECT_TRUE(Pattern(R"([^\t\S])").fullMatch(" "));
  EXPECT_TRUE(Pattern(R"([a\s])").fullMatch("a"));
  EXPECT_FALSE(Pattern(R"([^a\s])").fullMatch("a"));
  // The text helper agrees with the pattern notation.
  for (char32_t cp : kSpaces) EXPECT_TRUE(isUnicodeSpace(cp)) << std::hex << unsigned(cp);
  for (char32_t cp : kNotSpaces) EXPECT_FALSE(isUnicodeSpace(cp)) << std::hex << unsigned(cp);
}

TEST(Pattern, RewrittenClassesComposeWithTheRestOfThePattern) {
  // A class holding \S becomes a group: quantifiers, ranges, POSIX classes and look-behind still
  // apply to it as a whole.
  EXPECT_THAT(allMatches(Pattern(R"([a\S]+)"), "ab c\u3000d"), ElementsAre("ab", "c", "d"));
  EXPECT_THAT(allMatches(Pattern(R"((?<=[^x\S])y)"), "xy y\u00A0y"), ElementsAre("y", "y"));
  EXPECT_THAT(matchStarts(Pattern(R"((?<=[^x\S])y)"), "xy y"), ElementsAre(3u));
  EXPECT_THAT(allMatches(Pattern(R"([[:digit:]\s]+)"), "a1 2\u20033b"), ElementsAre("1 2\u20033"));
  EXPECT_THAT(allMatches(Pattern(R"([\s:=]*(\d+))"), "bp:\u00A0= 120"),
              ElementsAre(":\u00A0= 120"));
  // "[]" is a class that matches nothing and "[^]" one that matches anything.
  EXPECT_THAT(allMatches(Pattern("a[]|b"), "ab"), ElementsAre("b"));
  EXPECT_THAT(allMatches(Pattern("[^]]"), "x]\n]"), ElementsAre("x]", "\n]"));
  // A hyphen after \s in a class is a hyphen; "\c[" is the escape character, not a class.
  EXPECT_THAT(allMatches(Pattern(R"([\s-x]+)"), "a- x\u3000b"), ElementsAre("- x\u3000"));
  EXPECT_THAT(allMatches(Pattern(R"([\s-]+)"), "a-\u00A0b"), ElementsAre("-\u00A0"));
  EXPECT_THAT(allMatches(Pattern(R"(\c[\s)"), "\x1B \x1Bx"), ElementsAre("\x1B "));
  EXPECT_THAT(allMatches(Pattern(R"([\c[]+)"), "a\x1B\x1B["), ElementsAre("\x1B\x1B"));
  // An escaped backslash before "s" is a backslash and a letter, in and out of classes.
  EXPECT_TRUE(Pattern(R"(\\s)").test("a\\sb"));
  EXPECT_FALSE(Pattern(R"(\\s)").test("a b"));
  EXPECT_THAT(allMatches(Pattern(R"([\\s]+)"), "x\\s y"), ElementsAre("\\s"));
  EXPECT_THAT(allMatches(Pattern(R"(\Q\s[\S]\E)"), "\\s[\\S] x"), ElementsAre("\\s[\\S]"));
  EXPECT_FALSE(Pattern(R"(\Q\s\E)").test(" "));
  EXPECT_TRUE(Pattern(R"((?#\s[)a\s)").test("a\u3000"));
  // \s{2,} as in a header of label-value pairs.
  static const Pattern kPair(R"(([A-Z][A-Za-z#./ ]{0,24}?):\s*([^:]+?)(?=\s{2,}|$))");
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const Match& m : kPair.findAll("Name: Jonah Whitlock\u00A0\u00A0DOB: 1975-05-09")) {
    pairs.emplace_back(m.str(1), m.str(2));
  }
  EXPECT_THAT(pairs, ElementsAre(std::pair<std::string, std::string>{"Name", "Jonah Whitlock"},
                                 std::pair<std::string, std::string>{"DOB", "1975-05-09"}));
}

TEST(Pattern, DollarMatchesOnlyAtTheVeryEnd) {
  EXPECT_TRUE(Pattern("knee$").test("left knee"));
  EXPECT_FALSE(Pattern("knee$").test("left knee\n"));
  EXPECT_FALSE(Pattern("knee$").test("knee\nhip"));
  EXPECT_FALSE(Pattern("^hip").test("knee\nhip"));
  EXPECT_THAT(matchStarts(Pattern(R"(\s*$)"), "a \n"), ElementsAre(1u, 3u));
}

TEST(Pattern, CaselessOnlyWhenAsked) {
  EXPECT_TRUE(Pattern("pain", Pattern::kCaseless).test("PaIn"));
  EXPECT_FALSE(Pattern("pain").test("PAIN"));
  EXPECT_TRUE(Pattern("\u00E9cole", Pattern::kCaseless).test("\u00C9COLE"));
  EXPECT_TRUE(Pattern("[a-z]+", Pattern::kCaseless).fullMatch("ABC"));
}

TEST(Pattern, SearchFromAnOffsetSeesTheTextBeforeIt) {
  auto m = Pattern("(?<=a)b").search("ab", 1);
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->start(), 1u);
  EXPECT_FALSE(Pattern(R"(\bb)").search("ab", 1).has_value());
  EXPECT_TRUE(Pattern(R"(\bb)").search("a b", 1).has_value());
  EXPECT_FALSE(Pattern("^b").search("ab", 1).has_value());
  // In a global pass the look-behind sees the end of the previous match.
  EXPECT_THAT(matchStarts(Pattern(R"((?<=\d)x)"), "1x2xx"), ElementsAre(1u, 3u));
  EXPECT_THAT(allMatches(Pattern(R"((?<![a-z])\d)"), "a1 2b3"), ElementsAre("2"));
  // An offset inside a multibyte character moves on to the next character; past the end, nothing.
  auto inside = Pattern(".").search("\u00E9z", 1);
  ASSERT_TRUE(inside.has_value());
  EXPECT_EQ(inside->str(), "z");
  EXPECT_FALSE(Pattern("").search("ab", 3).has_value());
  EXPECT_TRUE(Pattern("").search("ab", 2).has_value());
}

TEST(Pattern, EmptyMatchesStepOneCodePointAsAGlobalPassDoes) {
  const std::string text = "a\u00E9\u20AC";  // bytes: a(1) é(2) €(3)
  EXPECT_EQ(Pattern("").replaceAll(text, "-"), "-a-\u00E9-\u20AC-");
  EXPECT_EQ(Pattern("x*").replaceAll(text, "-"), "-a-\u00E9-\u20AC-");
  EXPECT_THAT(matchStarts(Pattern("x*"), text), ElementsAre(0u, 1u, 3u, 6u));
  // After a non-empty match an empty one may follow at its end.
  EXPECT_EQ(Pattern("a*").replaceAll("baaac", "-"), "-b--c-");
  EXPECT_EQ(Pattern("\u00E9*").replaceAll("b\u00E9\u00E9c", "-"), "-b--c-");
  EXPECT_EQ(Pattern(R"(\b)").replaceAll("ab cd", "|"), "|ab| |cd|");
  EXPECT_EQ(Pattern("").replaceAll("", "-"), "-");
  EXPECT_EQ(Pattern("x*").replaceAll("\U0001F600", "-"), "-\U0001F600-");
}

TEST(Pattern, UnsetGroupsDifferFromEmptyOnes) {
  auto m = Pattern("(a)|(b)()").search("b");
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->groupCount(), 3u);
  EXPECT_FALSE(m->has(1));
  EXPECT_EQ(m->groupStart(1), std::string_view::npos);
  EXPECT_EQ(m->groupEnd(1), std::string_view::npos);
  EXPECT_EQ(m->group(1), "");
  EXPECT_TRUE(m->has(2));
  EXPECT_TRUE(m->has(3));
  EXPECT_EQ(m->group(3), "");
  EXPECT_EQ(m->groupStart(3), 1u);
  // Groups after the last one that took part are unset too.
  auto t = Pattern("(a)(x)?(y)?").search("za");
  ASSERT_TRUE(t.has_value());
  EXPECT_TRUE(t->has(1));
  EXPECT_FALSE(t->has(2));
  EXPECT_FALSE(t->has(3));
  EXPECT_FALSE(t->has(4));  // beyond the pattern's groups
  EXPECT_EQ(t->groupStart(1), 1u);
  EXPECT_EQ(t->groupEnd(1), 2u);
}

TEST(Pattern, ReplacementTemplates) {
  struct Case {
    const char* pattern;
    const char* text;
    const char* replacement;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {R"((\d+)-(\d+))", "1-2 33-44", "$2-$1", "2-1 44-33"},
      {"b", "abc", "[$&$&]", "a[bb]c"},
      {"b", "abc", "$$", "a$c"},
      {"b", "abc", "$$1", "a$1c"},
      {"b", "abc", "$0", "a$0c"},     // no group 0 reference
      {"(b)", "abc", "$2", "a$2c"},   // the pattern has no group 2
      {"(b)", "abc", "$10", "ab0c"},  // $1 then a literal 0
      {"(b)", "abc", "x$", "ax$c"},   // a final dollar sign stays
      {"(b)", "abc", "$x", "a$xc"},
      {"(b)", "abc", "<$`|$'>", "a<a|c>c"},
      {"(x)|(b)", "abc", "[$1][$2]", "a[][b]c"},  // unset group gives nothing
      {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", "abcdefghijk", "$11$10$1", "kja"},
      {R"(\s+)", "a \u00A0 b\u3000c", "_", "a_b_c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pattern(c.pattern).replaceAll(c.text, c.replacement), c.expected)
        << c.pattern << " / " << c.replacement;
  }
  EXPECT_EQ(Pattern(R"(\d)").replaceFirst("a1b2", "<$&>"), "a<1>b2");
  EXPECT_EQ(Pattern(R"(\d)").replaceFirst("ab", "<$&>"), "ab");
}

TEST(Pattern, ReplaceWithCallbackMayUseOtherPatterns) {
  static const Pattern kWord(R"(\w+)");
  static const Pattern kVowel("[aeiou]");
  std::string out = kWord.replaceAll("knee pain · hip", [](const Match& m) {
    // Matching inside the callback must not disturb the outer pass.
    return "[" + kVowel.replaceAll(m.group(), "*") + ":" +
           std::to_string(kWord.findAll(m.group()).size()) + "]";
  });
  EXPECT_EQ(out, "[kn**:1] [p**n:1] \u00B7 [h*p:1]");
}

TEST(Pattern, Split) {
  struct Case {
    const char* pattern;
    const char* text;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {",", "a,,b", {"a", "", "b"}},
      {",", ",a,", {"", "a", ""}},
      {R"(\s+)", " a \u00A0b\t", {"", "a", "b", ""}},
      {"(,)", "a,b", {"a", "b"}},  // captured groups are not inserted
      {"x*", "abc", {"a", "b", "c"}},
      {"", "a\u00E9\u20AC", {"a", "\u00E9", "\u20AC"}},
      {",", "", {""}},
      {"x*", "", {}},
      {",", "abc", {"abc"}},
      {R"((?<=[.!?])\s+(?=[A-Z0-9\x22(])|\n+)",
       "Knee hurts. Pt stable! so far.\n\n\"Walks\" ok? (yes)",
       {"Knee hurts.", "Pt stable! so far.", "\"Walks\" ok?", "(yes)"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pattern(c.pattern).split(c.text), c.expected) << c.pattern << " on " << c.text;
  }
}

TEST(Pattern, EscapedTextMatchesOnlyItself) {
  std::string ascii;
  for (char c = 0x20; c < 0x7F; ++c) ascii.push_back(c);
  const std::string text = ascii + "\n\u00E9\u00B7\\s\\Q\\E";
  const Pattern whole(escapePattern(text));
  EXPECT_TRUE(whole.fullMatch(text));
  EXPECT_FALSE(whole.fullMatch(text + " "));
  // Each punctuation character, escaped, matches exactly one place in the printable range, also
  // case-insensitively and inside a larger pattern.
  for (char c : ascii) {
    bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (alnum) continue;
    std::string lit(1, c);
    const Pattern p("(?:" + escapePattern(lit) + ")+", Pattern::kCaseless);
    EXPECT_THAT(allMatches(p, ascii), ElementsAre(lit)) << lit;
  }
  EXPECT_FALSE(Pattern(escapePattern("a\\s")).test("a "));
  EXPECT_EQ(escapePattern("pain 6/10 (worst)"), R"(pain\ 6\/10\ \(worst\))");
}

TEST(Pattern, ManyGroupsKeepTheirOffsets) {
  // Fifteen optional groups before a required one: each offset comes back where it matched.
  std::string source;
  for (char c = 'a'; c <= 'o'; ++c) source += std::string("(") + c + ")?";
  const Pattern p(source + "(z)");
  const auto all = p.findAll("abcdefghijklmno z acz");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].groupCount(), 16u);
  EXPECT_FALSE(all[0].has(1));
  EXPECT_EQ(all[0].group(16), "z");
  EXPECT_EQ(all[1].group(0), "acz");
  EXPECT_EQ(all[1].groupStart(1), 18u);
  EXPECT_EQ(all[1].group(3), "c");
  EXPECT_FALSE(all[1].has(2));
  EXPECT_FALSE(all[1].has(15));
  EXPECT_EQ(all[1].groupEnd(16), 21u);
  const auto full = p.search("abcdefghijklmnoz");
  ASSERT_TRUE(full.has_value());
  for (std::size_t g = 1; g <= 15; ++g) EXPECT_EQ(full->groupStart(g), g - 1) << g;
}

TEST(Pattern, GroupOffsetsSurviveCopiesAtEveryGroupCount) {
  // Group counts either side of the point where a match stops keeping its offsets in itself:
  // every group, and every copy of the match, still reads back where it matched.
  for (std::size_t groups = 9; groups <= 14; ++groups) {
    std::string source;
    std::string text;
    for (std::size_t g = 0; g < groups; ++g) {
      const char c = static_cast<char>('a' + g);
      source += std::string("(") + c + ")";
      text += c;
    }
    const Pattern p(source + "(x)?");
    std::optional<Match> copy;
    {
      const auto m = p.search("--" + text + "--");
      ASSERT_TRUE(m.has_value()) << groups;
      copy = *m;
    }
    EXPECT_EQ(copy->groupCount(), groups + 1) << groups;
    for (std::size_t g = 1; g <= groups; ++g) {
      EXPECT_EQ(copy->groupStart(g), g + 1) << groups << " group " << g;
      EXPECT_EQ(copy->groupEnd(g), g + 2) << groups << " group " << g;
    }
    EXPECT_FALSE(copy->has(groups + 1)) << groups;
    EXPECT_EQ(copy->end(), groups + 2) << groups;
  }
}

TEST(Pattern, InvalidUtf8NeverMatches) {
  const std::string bad = "pain \xff 6";
  const Pattern p(R"(\d)");
  EXPECT_FALSE(p.search(bad).has_value());
  EXPECT_TRUE(p.findAll(bad).empty());
  EXPECT_EQ(p.replaceAll(bad, "x"), bad);
  EXPECT_EQ(p.replaceAll(bad, [](const Match&) { return std::string("x"); }), bad);
  EXPECT_EQ(p.replaceFirst(bad, "x"), bad);
  EXPECT_THAT(p.split(bad), ElementsAre(bad));
  EXPECT_FALSE(Pattern(".*").fullMatch(bad));
  // Overlong forms and surrogates are invalid too.
  EXPECT_FALSE(Pattern(".").test("\xc0\xaf"));
  EXPECT_FALSE(Pattern(".").test("\xed\xa0\x80"));
}

TEST(Pattern, AnEmptyViewWithoutAnAddressIsAnEmptyText) {
  // A default view has no address; the compiled matcher once read through it.
  const std::string_view none;
  for (const char* source : {"((A)?A)?", "", "x*", R"(^\s*$)"}) {
    const Pattern p(source);
    EXPECT_THAT(matchStarts(p, none), ElementsAre(0u)) << source;
    EXPECT_TRUE(p.fullMatch(none)) << source;
  }
  EXPECT_TRUE(Pattern("a").findAll(none).empty());
}

TEST(Pattern, InvalidPatternThrowsNamingIt) {
  // \C would match a single byte, so a match could start inside a character.
  for (const char* source : {"(a", "[a", R"((?<!x\s?)y)", "a{2,1}", R"(\)", R"(\C)"}) {
    // Built for one call: refused where it is built.
    try {
      Pattern p(source, Pattern::kInterpreted);
      ADD_FAILURE() << "compiled: " << source;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(source), std::string::npos) << e.what();
    }
    // Compiled on first use: refused by every use, the first and those after it.
    const Pattern lazy(source);
    EXPECT_EQ(lazy.source(), source);
    for (int use = 0; use < 2; ++use) {
      try {
        (void)lazy.test("a");
        ADD_FAILURE() << "matched with: " << source;
      } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(source), std::string::npos) << e.what();
      }
    }
    EXPECT_THROW((void)lazy.findAll("aa"), std::invalid_argument) << source;
    EXPECT_THROW((void)lazy.fullMatch("a"), std::invalid_argument) << source;
  }
  // The bounded form of the same look-behind is accepted.
  EXPECT_THAT(matchStarts(Pattern(R"((?<!x|x\s)y)"), "xy x y zy"), ElementsAre(8u));
}

TEST(Pattern, FullMatchCoversTheWholeText) {
  const Pattern p("a|ab");
  EXPECT_TRUE(p.fullMatch("ab"));  // backtracks into the longer alternative
  EXPECT_TRUE(p.fullMatch("a"));
  EXPECT_FALSE(p.fullMatch("abc"));
  EXPECT_FALSE(p.fullMatch("xab"));
  EXPECT_TRUE(Pattern("").fullMatch(""));
}

TEST(Pattern, SharedAcrossThreads) {
  static const Pattern kScore(R"((\d+)\s*/\s*(10|5))");
  std::string text;
  for (int i = 0; i < 300; ++i) text += "pain " + std::to_string(i % 11) + "/10, grade 4/5; ";
  const std::vector<Match> expected = kScore.findAll(text);
  ASSERT_EQ(expected.size(), 600u);
  std::vector<int> ok(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 20; ++round) {
        std::vector<Match> got = kScore.findAll(text);
        bool same = got.size() == expected.size();
        for (std::size_t i = 0; same && i < got.size(); ++i) {
          same = got[i].start() == expected[i].start() && got[i].group(2) == expected[i].group(2);
        }
        ok[static_cast<std::size_t>(t)] += same ? 1 : 0;
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_THAT(ok, ElementsAreArray({20, 20, 20, 20}));
}

TEST(Pattern, MovedPatternKeepsWorking) {
  Pattern a(R"(\d+)");
  Pattern b(std::move(a));
  EXPECT_EQ(b.source(), R"(\d+)");
  EXPECT_THAT(allMatches(b, "1 22"), ElementsAre("1", "22"));
  Pattern c("x");
  c = std::move(b);
  EXPECT_THAT(allMatches(c, "3x4"), ElementsAre("3", "4"));
}

}  // namespace
}  // namespace quillary

namespace quillary {
namespace {

TEST(Pattern, InterpretedMatchesExactlyAsCompiled) {
  struct Case {
    const char* pattern;
    unsigned flags;
    const char* text;
  };
  const Case cases[] = {
      {R"(\bjonah\b)", Pattern::kCaseless, "This is JONAH Whitlock; jonahs and Jonah."},
      {R"((\d+)\s*x\s*(\d+)\s*reps\b)", Pattern::kNone, "2 x 10 reps, then 3x12 reps"},
      {R"(^mr\.? whitlock,?\s+(?=[a-z]))", Pattern::kCaseless, "Mr. Whitlock, says"},
      {R"(\s+)", Pattern::kNone, "a\u00a0b\u2003c d"},
      {R"((?<!\d)x)", Pattern::kNone, "1x ax xx"},
  };
  for (const Case& c : cases) {
    const Pattern compiled(c.pattern, c.flags);
    const Pattern interpreted(c.pattern, c.flags | Pattern::kInterpreted);
    const auto a = compiled.findAll(c.text);
    const auto b = interpreted.findAll(c.text);
    ASSERT_EQ(a.size(), b.size()) << c.pattern;
    EXPECT_FALSE(a.empty()) << c.pattern;
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].start(), b[i].start()) << c.pattern;
      EXPECT_EQ(a[i].end(), b[i].end()) << c.pattern;
      EXPECT_EQ(a[i].group(1), b[i].group(1)) << c.pattern;
    }
  }
}

}  // namespace
}  // namespace quillary
