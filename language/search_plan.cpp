#include "language/search_plan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string>

#include "common/text.h"

namespace quillary {

namespace {

// Each byte's lower-case form when it is a word byte (letter, digit or "_"), else 0.
constexpr std::array<char, 256> kWordBytes = [] {
  std::array<char, 256> table{};
  for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<char>(c);
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<char>(c - 'A' + 'a');
  for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<char>(c);
  table['_'] = '_';
  return table;
}();

// Each byte's class for the scan: a word byte has kWordByte, a digit also kDigitByte and a
// letter the bit of its letter (a: bit 0 ... z: bit 25), so that OR-ing a word's classes tells
// which letters it holds. The bytes that the scan looks at between words have kMarkByte.
constexpr std::uint32_t kWordByte = 1u << 26;
constexpr std::uint32_t kDigitByte = 1u << 27;
constexpr std::uint32_t kMarkByte = 1u << 28;
constexpr std::array<std::uint32_t, 256> kByteClasses = [] {
  std::array<std::uint32_t, 256> table{};
  for (int c = 'a'; c <= 'z'; ++c) {
    table[c] = kWordByte | (1u << (c - 'a'));
    table[c - 'a' + 'A'] = table[c];
  }
  for (int c = '0'; c <= '9'; ++c) table[c] = kWordByte | kDigitByte;
  table['_'] = kWordByte;
  for (unsigned char c : {'%', ';', '.', '\xC2'}) table[c] = kMarkByte;
  return table;
}();

constexpr std::uint32_t lettersOf(std::string_view word) {
  std::uint32_t letters = 0;
  for (char c : word) letters |= 1u << (c - 'a');
  return letters;
}

char lowerWordByte(char c) {
  return kWordBytes[static_cast<unsigned char>(c)];
}

bool isWordByte(char c) {
  return lowerWordByte(c) != 0;
}

// Features of whole words, in a small open-addressing table keyed by the word's first eight
// bytes and its length: one multiply and usually one comparison per word of the text.
class WordTable {
 public:
  WordTable() {
    auto add = [&](std::initializer_list<std::string_view> words, std::uint64_t feature) {
      for (std::string_view w : words) insert(w, feature);
    };
    add({"bp", "b", "blood", "vitals", "vital", "vs", "v", "mmhg", "orthostatic", "orthostatics",
         "pressure"},
        kBloodPressureWord);
    add({"hr", "heart", "pulse", "p", "pr", "bpm"}, kHeartRateWord);
    add({"rr", "resp", "respiratory", "respiration", "respirations"}, kRespirationWord);
    add({"spo2", "sp02", "o2", "oxygen", "saturation", "sat", "sats", "satting", "pulse"},
        kSaturationWord);
    add({"temp", "temperature", "t"}, kTemperatureWord);
    add({"weight", "wt", "weighs", "weighed"}, kWeightWord);
    add({"odi", "modi", "oswestry"}, kOswestryWord);
    add({"ndi", "neck"}, kNeckIndexWord);
    add({"figure"}, kGirthWord);
    add({"grip",          "quadriceps",     "quad",        "quads",
         "hamstring",     "hamstrings",     "deltoid",     "deltoids",
         "biceps",        "triceps",        "hip",         "glute",
         "gluteus",       "gluteal",        "gluteals",    "glutes",
         "wrist",         "ankle",          "dorsiflexor", "dorsiflexors",
         "plantarflexor", "plantarflexors", "shoulder",    "rotator",
         "supraspinatus", "infraspinatus",  "trapezius",   "trap",
         "traps",         "core",           "ehl",         "great",
         "elbow",         "knee",           "df",          "pf",
         "posterior",     "anterior",       "tib",         "tibialis",
         "plantar"},
        kMuscleWord);
    add({"rate", "rates", "rated", "rating", "put", "puts", "putting", "give", "gives", "giving",
         "call", "calls", "calling"},
        kRatesWord);
    add({"r"}, kLetterR);
    add({"plus", "minus"}, kPlusMinusWord);
    add({"cervical", "c",     "neck",        "thoracic", "t",        "lumbar", "l",
         "low",      "lower", "lumbosacral", "trunk",    "shoulder", "knee",   "hip",
         "elbow",    "wrist", "ankle",       "cx",       "lx",       "tx",     "shld"},
        kRegionWord);
    add({"goal",        "goals",        "stg",         "stgs",
         "ltg",         "ltgs",         "target",      "targets",
         "expected",    "aim",          "aims",        "will",
         "progress",    "advance",      "precaution",  "precautions",
         "restriction", "restrictions", "rts",         "rtp",
         "rtr",         "rtw",          "dc",          "d",
         "discharge",   "criteria",     "expectation", "expectations",
         "expects",     "expecting",    "anticipate",  "anticipates",
         "anticipated", "anticipating", "hope",        "hopes",
         "hoped",       "hoping",       "want",        "wants",
         "would",       "aiming",       "working",     "desired",
         "milestone",   "milestones",   "should",      "plan",
         "prognosis",   "looking",      "expect",      "within",
         "desire",      "desires",      "wish",        "wishes",
         "projected",   "predicted",    "objective",   "objectives",
         "purpose",     "potential",    "rehab",       "rehabilitation",
         "wanted",      "shooting",     "striving"},
        kGoalWord);
    add({"achieve",   "attain",  "regain",      "restore",  "ambulate", "walk", "reach",
         "increase",  "improve", "reduce",      "decrease", "return",   "get",  "normalize",
         "normalise", "report",  "demonstrate", "tolerate", "perform",  "lift"},
        kGoalVerbWord);
    add({"limited", "no"}, kLimitWord);
    add({"get",      "gets",    "getting", "go",       "goes",    "going",   "flare",
         "flares",   "flaring", "spike",   "spikes",   "spiking", "climb",   "climbs",
         "climbing", "shoot",   "shoots",  "shooting", "reach",   "reaches", "reaching",
         "peak",     "peaks",   "peaking", "max",      "maxes",   "as",      "up"},
        kPeakWord);
    add({"er", "ir", "ext", "external", "int", "internal", "rot", "rotation"}, kRotationWord);
    add({"current", "worst", "best", "average", "avg", "usual", "at", "with", "rest", "resting",
         "activity"},
        kPainLeadWord);
    add({"left", "right", "bilateral", "bilaterally", "bilat", "lt", "rt", "l", "r"},
        kWholeSideWord);
    add({"lacks", "lacking"}, kLacksWord);
    add({"rom", "arom", "prom", "aarom"}, kRomWord);
    add({"it", "that", "its"}, kItWord);
    add({"ie",        "initial",  "initially", "originally", "admission",  "care",
         "soc",       "office",   "last",      "previous",   "previously", "prior",
         "yesterday", "ago",      "started",   "began",      "came",       "compared",
         "from",      "first",    "eval",      "evaluation", "monday",     "tuesday",
         "wednesday", "thursday", "friday",    "saturday",   "sunday",     "weekend"},
        kThenWord);
    add({"sorry",  "correction", "scratch",  "wait",      "make",       "meant",   "actually",
         "strike", "redo",       "re",       "remeasure", "remeasured", "recheck", "correct",
         "mean",   "should",     "rephrase", "mistake",   "bad",        "error",   "misspoke",
         "like",   "rather",     "no",       "let"},
        kTakeBackWord);
    add({"5"}, kFiveWord);
    add({"6mwt", "six", "6", "gait"}, kWalkWord);
    add({"c", "t", "l", "cx", "lx", "tx"}, kCompactMotionWord);
    add({"lateral",      "lat",
         "side",         "internal",
         "external",     "int",
         "ext",          "flexion",
         "extension",    "rotation",
         "abduction",    "adduction",
         "dorsiflexion", "plantarflexion",
         "plantar",      "flex",
         "rot",          "abd",
         "add",          "sb",
         "lb",           "lf",
         "ir",           "er",
         "df",           "pf"},
        kMotionWord);
  }

  std::uint64_t find(std::string_view word) const {
    if (word.empty() || word.size() > kLongest) return 0;
    // Most words of a dictation are in no list: their first two letters and length rule them
    // out before any hashing.
    if (!(lengthsByStart_[startOf(word)] & (1u << word.size()))) return 0;
    for (std::size_t slot = slotOf(word);; slot = (slot + 1) % kSlots) {
      const Entry& e = slots_[slot];
      if (e.length == 0) return 0;
      if (e.length == word.size() && std::memcmp(e.word, word.data(), word.size()) == 0) {
        return e.features;
      }
    }
  }

 private:
  static constexpr std::size_t kSlots = 512;
  static constexpr std::size_t kLongest = 15;
  struct Entry {
    char word[kLongest + 1] = {};
    std::size_t length = 0;
    std::uint64_t features = 0;
  };

  static std::size_t slotOf(std::string_view word) {
    std::uint64_t key = 0;
    std::memcpy(&key, word.data(), std::min<std::size_t>(8, word.size()));
    key ^= word.size() * 0x9E3779B97F4A7C15ull;
    key *= 0xBF58476D1CE4E5B9ull;
    return static_cast<std::size_t>(key >> 55) % kSlots;
  }

  // The first two bytes of a word, five bits each (letters differ in them; a digit may share
  // its bits with a letter, which only lets a word through to the full comparison).
  static std::size_t startOf(std::string_view word) {
    const std::size_t second = word.size() > 1 ? static_cast<unsigned char>(word[1]) & 31u : 0;
    return (static_cast<unsigned char>(word[0]) & 31u) << 5 | second;
  }

  void insert(std::string_view word, std::uint64_t feature) {
    lengthsByStart_[startOf(word)] |= static_cast<std::uint16_t>(1u << word.size());
    for (std::size_t slot = slotOf(word);; slot = (slot + 1) % kSlots) {
      Entry& e = slots_[slot];
      if (e.length == 0) {
        std::memcpy(e.word, word.data(), word.size());
        e.length = word.size();
      }
      if (e.length == word.size() && std::memcmp(e.word, word.data(), word.size()) == 0) {
        e.features |= feature;
        return;
      }
    }
  }

  std::array<Entry, kSlots> slots_{};
  std::array<std::uint16_t, 1024> lengthsByStart_{};  // bit n: a listed word of n bytes
};

const WordTable& wordTable() {
  static const WordTable table;
  return table;
}

bool startsWith(std::string_view word, std::string_view prefix) {
  return word.size() >= prefix.size() && word.compare(0, prefix.size(), prefix) == 0;
}

bool isMotion(const WordTable& table, std::string_view word) {
  return (table.find(word) & kMotionWord) != 0;
}

// Features of one lower-cased word; `classes` is the OR of its bytes' classes.
std::uint64_t featuresOf(const WordTable& table, std::string_view word, std::uint32_t classes) {
  std::uint64_t features = table.find(word);
  if (classes & kDigitByte) features |= kDigit;
  switch (word[0]) {
    case '1':
      if (startsWith(word, "10")) features |= kTenWord;
      break;
    case 'a':
      if (startsWith(word, "average") || startsWith(word, "avg")) features |= kQualifierWord;
      if (startsWith(word, "ambulat")) features |= kWalkWord;
      break;
    case 'b':
      if (startsWith(word, "bilat")) features |= kSideWord;
      if (startsWith(word, "best")) features |= kQualifierWord;
      break;
    case 'l':
      if (startsWith(word, "least")) features |= kQualifierWord;
      if (startsWith(word, "lbp")) features |= kPainWord;
      features |= kSideWord;
      break;
    case 'r':
      features |= kSideWord;
      break;
    case 'n':
      if (startsWith(word, "nprs") || startsWith(word, "nrs")) features |= kPainWord;
      break;
    case 'p':
      if (startsWith(word, "pain")) features |= kPainWord;
      break;
    case 'u':
      if (startsWith(word, "usual")) features |= kQualifierWord;
      break;
    case 'v':
      if (startsWith(word, "vas")) features |= kPainWord;
      break;
    case 'w':
      if (startsWith(word, "worst")) features |= kQualifierWord;
      if (startsWith(word, "walk")) features |= kWalkWord;
      break;
    default:
      break;
  }
  // A spinal region letter glued to its motion ("Cflex", "Txrot").
  if ((word[0] == 'c' || word[0] == 't' || word[0] == 'l') && word.size() > 1) {
    if (isMotion(table, word.substr(1)) || (word[1] == 'x' && isMotion(table, word.substr(2)))) {
      features |= kCompactMotionWord;
    }
  }
  // "girth" or "circumference" ("circumferential") can only follow a limb word glued to it
  // ("kneegirth"), so it starts within the first eight characters. Most words lack one of their
  // letters.
  constexpr std::uint32_t kGirthLetters = lettersOf("girth");
  constexpr std::uint32_t kCircumferenceLetters = lettersOf("circumference");
  if ((classes & kGirthLetters) != kGirthLetters &&
      (classes & kCircumferenceLetters) != kCircumferenceLetters) {
    return features;
  }
  for (std::size_t at = 0; at < 8 && at + 5 <= word.size(); ++at) {
    if ((word[at] == 'g' && word.compare(at, 5, "girth") == 0) ||
        (word[at] == 'c' && word.compare(at, 11, "circumferen") == 0)) {
      features |= kGirthWord;
      break;
    }
  }
  return features;
}

}  // namespace

SearchPlan::SearchPlan(std::string_view text, bool exhaustive)
    : text_(text), exhaustive_(exhaustive) {
  // Case-insensitive matching pairs "s" with U+017F and "k" with U+212A; a text holding either
  // is searched whole rather than reasoned about word by word.
  if (text.find("\xC5\xBF") != std::string_view::npos ||
      text.find("\xE2\x84\xAA") != std::string_view::npos) {
    exhaustive_ = true;
  }
  if (exhaustive_) {
    stretches_.push_back({0, text.size(), ~std::uint64_t{0}});
    bool inWord = false;
    bool counted = false;
    for (char c : text) {
      if (!isWordByte(c)) {
        inWord = counted = false;
        continue;
      }
      if (!inWord) counted = false;
      inWord = true;
      if (isAsciiDigit(c) && !counted) {
        ++digitWords_;
        counted = true;
      }
    }
    return;
  }
  // Words are compared by their first 32 characters: every rule decides within them.
  const WordTable& table = wordTable();
  char lower[32];
  std::size_t stretchStart = 0;
  std::uint64_t features = 0;
  const std::size_t size = text.size();
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t i = 0;
  while (i < size) {
    std::uint32_t byteClass = kByteClasses[bytes[i]];
    if (byteClass & kWordByte) {
      const std::size_t start = i;
      std::uint32_t classes = 0;
      std::size_t length = 0;
      // Word bytes are letters, digits and "_": setting bit 5 lower-cases a letter and keeps a
      // digit ("_" turns into a byte no rule looks for).
      do {
        classes |= byteClass;
        ++i;
      } while (i < size && ((byteClass = kByteClasses[bytes[i]]) & kWordByte));
      // A longer word matches no whole-word entry; its first 32 characters decide the rest.
      for (; length < sizeof lower && start + length < i; ++length) {
        lower[length] = static_cast<char>(bytes[start + length] | 0x20);
      }
      const std::string_view word(lower, length);
      const std::uint64_t wordFeatures = featuresOf(table, word, classes);
      features |= wordFeatures;
      if (wordFeatures == 0) continue;
      if (wordFeatures & kMotionWord) motionWords_.push_back(start);
      if (wordFeatures & kRegionWord) regionWords_.push_back(start);
      if (wordFeatures & kWholeSideWord) {
        if (start > 0 && text[start - 1] == '(') sideWords_.push_back(start - 1);
        sideWords_.push_back(start);
      }
      if (wordFeatures & kDigit) {
        digits_.push_back(start);
        ++digitWords_;
        if (isAsciiDigit(text[start])) {
          if (start > 0 && text[start - 1] == '-') valueWords_.push_back(start - 1);
          valueWords_.push_back(start);
        }
      }
      if (wordFeatures & kLacksWord) valueWords_.push_back(start);
      if (wordFeatures & kThenWord) thenWords_.push_back(start);
      if (wordFeatures & kTakeBackWord) takeBackWords_.push_back(start);
      if (wordFeatures & kPainLeadWord) painLeadWords_.push_back(start);
      if (wordFeatures & kRomWord) romWords_.push_back(start);
      if (wordFeatures & kAnchorFeatures) {
        anchors_.push_back(start);
        anchorFeatures_.push_back(wordFeatures);
      }
      continue;
    }
    const char c = text[i];
    ++i;
    if (!(byteClass & kMarkByte)) continue;
    if (c == '%') features |= kPercentSign;
    // ° and º (C2 B0, C2 BA)
    if (c == '\xC2' && i < size && (text[i] == '\xB0' || text[i] == '\xBA')) {
      features |= kDegreeSign;
    }
    const bool cut =
        c == ';' ||
        (c == '.' && !(i >= 2 && isAsciiDigit(text[i - 2]) && i < size && isAsciiDigit(text[i])));
    if (cut) {
      stretches_.push_back({stretchStart, i, features});
      stretchStart = i;
      features = 0;
    }
  }
  if (stretchStart < text.size()) stretches_.push_back({stretchStart, text.size(), features});
}

namespace {

bool isAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The start of the word `count` words before `at`, never before `start`.
std::size_t wordsBack(std::string_view text, std::size_t at, std::size_t start, int count) {
  for (int words = 0; words < count && at > start; ++words) {
    std::size_t back = at;
    while (back > start && !isWordByte(text[back - 1])) --back;
    while (back > start && isWordByte(text[back - 1])) --back;
    if (back == at) break;
    at = back;
  }
  return at;
}

}  // namespace

std::vector<std::size_t> SearchPlan::anchorStarts(const Stretch& s,
                                                  std::initializer_list<Near> near) const {
  std::vector<std::size_t> starts;
  for (std::size_t i = anchors_.lowerBound(s.start); i < anchors_.size() && anchors_[i] < s.end;
       ++i) {
    int wordsBefore = -1;
    bool painLeadsOnly = true;
    bool commaBefore = false;
    bool regionLeadsOnly = true;
    for (const Near& n : near) {
      if (!(anchorFeatures_[i] & n.anchor)) continue;
      wordsBefore = std::max(wordsBefore, n.wordsBefore);
      painLeadsOnly = painLeadsOnly && n.painLeadsOnly;
      commaBefore = commaBefore || n.commaBefore;
      regionLeadsOnly = regionLeadsOnly && n.regionLeadsOnly;
    }
    if (commaBefore) {
      // White space before the word: ASCII, or any byte of a character outside it.
      std::size_t at = anchors_[i];
      while (at > s.start &&
             (isAsciiSpace(text_[at - 1]) || static_cast<unsigned char>(text_[at - 1]) >= 0x80)) {
        --at;
      }
      if (at > s.start && text_[at - 1] == ',') starts.push_back(at - 1);
    }
    for (int back = wordsBefore; back >= 0; --back) {
      const std::size_t word = wordsBack(text_, anchors_[i], s.start, back);
      if (back > 0 && painLeadsOnly && !painLeadWords_.contains(word)) continue;
      if (back > 0 && regionLeadsOnly && !regionWords_.contains(word) &&
          !romWords_.contains(word)) {
        continue;
      }
      // A side letter in brackets begins at its bracket ("(L) quads").
      if (word > s.start && text_[word - 1] == '(') starts.push_back(word - 1);
      starts.push_back(word);
    }
  }
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  return starts;
}

std::size_t SearchPlan::rangeOfMotionStart(std::size_t start, std::size_t end) const {
  if (exhaustive_) return start;
  const std::size_t first = motionWords_.lowerBound(start);
  if (first == motionWords_.size() || motionWords_[first] >= end) return start;
  // A match may begin up to seven words before its motion word (side, a region of up to two
  // words, "range of motion", side): start at a word start eight words back.
  return wordsBack(text_, motionWords_[first], start, 8);
}

std::size_t SearchPlan::rangeOfMotionEnd(std::size_t start, std::size_t end) const {
  if (exhaustive_) return end;
  const std::size_t after = motionWords_.lowerBound(end);
  if (after == 0 || motionWords_[after - 1] < start) return end;
  // A match ends within twenty words from its motion word (two of the motion, "of the right
  // shoulder", "to the", side, six linking words, the value, "degrees", "to the left"), before
  // the twenty-first word starts.
  std::size_t at = motionWords_[after - 1];
  for (int words = 0; words < 20 && at < end; ++words) {
    while (at < end && isWordByte(text_[at])) ++at;
    while (at < end && !isWordByte(text_[at])) ++at;
  }
  return at;
}

std::size_t SearchPlan::Offsets::lowerBound(std::size_t offset) const {
  const std::size_t n = list_.size();
  std::size_t hint = std::min(hint_, n);
  // The answer lies in [lo, hi]: gallop from the hint towards it, then search that stretch.
  std::size_t lo = hint;
  std::size_t hi = hint;
  if (hint < n && list_[hint] < offset) {
    lo = hint + 1;
    for (std::size_t step = 1;; step *= 2) {
      const std::size_t probe = lo + step - 1;
      if (probe >= n) {
        hi = n;
        break;
      }
      if (list_[probe] >= offset) {
        hi = probe;
        break;
      }
      lo = probe + 1;
    }
  } else if (hint > 0 && list_[hint - 1] >= offset) {
    hi = hint - 1;
    for (std::size_t step = 1;; step *= 2) {
      const std::size_t probe = hi >= step ? hi - step : 0;
      if (list_[probe] < offset) {
        lo = probe + 1;
        break;
      }
      hi = probe;
      if (probe == 0) {
        lo = 0;
        break;
      }
    }
  }
  const auto first = list_.begin();
  hint_ =
      static_cast<std::size_t>(std::lower_bound(first + static_cast<std::ptrdiff_t>(lo),
                                                first + static_cast<std::ptrdiff_t>(hi), offset) -
                               first);
  return hint_;
}

void SearchPlan::Offsets::appendWithin(std::size_t start, std::size_t end,
                                       std::vector<std::size_t>& out) const {
  for (std::size_t i = lowerBound(start); i < list_.size() && list_[i] < end; ++i) {
    out.push_back(list_[i]);
  }
}

bool SearchPlan::mayHoldRangeOfMotion(std::size_t start, std::size_t end) const {
  if (exhaustive_) return true;
  return motionWords_.anyWithin(start, end) && digits_.anyWithin(start, end);
}

// The start of the word `count` words after the word at `at` (a word start), or `end`.
std::size_t SearchPlan::wordsAhead(std::size_t at, std::size_t end, int count) const {
  for (int words = 0; words < count && at < end; ++words) {
    while (at < end && isWordByte(text_[at])) ++at;
    while (at < end && !isWordByte(text_[at])) ++at;
  }
  return at;
}

bool SearchPlan::motionWithin(std::size_t at, std::size_t end, int words) const {
  const std::size_t next = motionWords_.lowerBound(at + 1);
  return next < motionWords_.size() && motionWords_[next] < end &&
         motionWords_[next] <= wordsAhead(at, end, words);
}

namespace {

// True when [from, to) holds no ASCII byte other than word bytes, white space and `allowed`.
// Bytes of other characters (a degree sign, a wide space) pass.
bool onlyWordsAndSpaces(std::string_view text, std::size_t from, std::size_t to,
                        std::string_view allowed) {
  for (std::size_t i = from; i < to; ++i) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80 || isWordByte(c) || isAsciiSpace(c)) continue;
    if (allowed.find(c) == std::string_view::npos) return false;
  }
  return true;
}

}  // namespace

std::size_t SearchPlan::wordEnd(std::size_t at) const {
  while (at < text_.size() && isWordByte(text_[at])) ++at;
  return at;
}

bool SearchPlan::valueFollowsMotion(std::size_t motion, std::size_t end) const {
  // Between a motion word and its value stand at most the rest of the motion's name, the joint
  // ("of the right shoulder"), "to the" and a side, and six linking words or hedges ("is
  // limited to about", "I'd say about"), with ":", "=", ",", "-", "~", "'" and the brackets of
  // "(L)" between them: one of the fourteen words after it holds the value.
  std::size_t at = wordEnd(motion);
  for (int words = 0; words < 14 && at < end; ++words) {
    while (at < end && !isWordByte(text_[at])) {
      const char c = text_[at];
      if (static_cast<unsigned char>(c) < 0x80 && !isAsciiSpace(c) &&
          std::string_view(":=,-~()'").find(c) == std::string_view::npos) {
        return false;
      }
      ++at;
    }
    // The value may be glued to a side letter before it ("rotation L3").
    for (; at < end && isWordByte(text_[at]); ++at) {
      if (isAsciiDigit(text_[at])) return true;
    }
  }
  return false;
}

std::vector<std::size_t> SearchPlan::mentionStarts(std::size_t start, std::size_t end,
                                                   bool motions) const {
  std::vector<std::size_t> starts;
  sideWords_.appendWithin(start, end, starts);
  regionWords_.appendWithin(start, end, starts);
  if (motions) {
    // A range of motion names its motion within seven words of its start (side, a region of two
    // words, "range of motion", side), and none of those words names a motion: the first motion
    // word from the start is its motion, and its value must follow it. Other side and region
    // words begin none.
    std::erase_if(starts, [&](std::size_t at) {
      const std::size_t word = text_[at] == '(' ? at + 1 : at;
      if (motionWords_.contains(word)) return !valueFollowsMotion(word, end);
      if (!motionWithin(word, end, 7)) return true;
      return !valueFollowsMotion(motionWords_[motionWords_.lowerBound(word + 1)], end);
    });
    for (std::size_t i = motionWords_.lowerBound(start);
         i < motionWords_.size() && motionWords_[i] < end; ++i) {
      if (valueFollowsMotion(motionWords_[i], end)) starts.push_back(motionWords_[i]);
    }
  }
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  return starts;
}

std::vector<std::size_t> SearchPlan::valueStarts(std::size_t start, std::size_t end) const {
  std::vector<std::size_t> starts;
  valueWords_.appendWithin(start, end, starts);
  // A value said first has its motion within four words ("35 degrees of full flexion"), six from
  // "lacks about", with only white space and a degree sign between the words ("lacks -5" has its
  // minus sign too).
  std::erase_if(starts, [&](std::size_t at) {
    const bool digit = isAsciiDigit(text_[at]) || text_[at] == '-';
    const std::size_t word = text_[at] == '-' ? at + 1 : at;
    if (!motionWithin(word, end, digit ? 4 : 6)) return true;
    const std::size_t motion = motionWords_[motionWords_.lowerBound(word + 1)];
    return !onlyWordsAndSpaces(text_, wordEnd(word), motion, digit ? "" : "-");
  });
  return starts;
}

bool SearchPlan::mayHoldRegion(std::size_t start, std::size_t end) const {
  return exhaustive_ || regionWords_.anyWithin(start, end);
}

std::size_t SearchPlan::regionMentionStart(std::size_t start, std::size_t end) const {
  if (exhaustive_) return start;
  const std::size_t first = regionWords_.lowerBound(start);
  if (first == regionWords_.size() || regionWords_[first] >= end) return start;
  // A side word (perhaps in brackets) may stand right before the region word: start two words
  // back.
  return wordsBack(text_, regionWords_[first], start, 2);
}

}  // namespace quillary
