/*
 * Holds the body-part, motion, side and muscle vocabularies in two forms: as regex alternation
 * fragments that the extractor splices into its patterns, and as lookups that turn a matched
 * spelling into the one name a record stores. Regions and motions go through a table scan. Sides
 * and muscles use hand-written rules, because their spellings vary by brackets, prefixes or
 * plurals. The fragments and the tables are separate lists, so a spelling added to a fragment gets
 * no canonical name until its table or rule is given it too.
 */
#include "language/vocabulary.h"

#include <array>

#include "common/text.h"

namespace quillary {

// \(?[LR]\)? lets a bracketed side such as "(L)" match; canonicalSide strips those brackets again.
const std::string_view kSideWords = R"((?:left|right|bilateral(?:ly)?|bilat|\(?[LR]\)?|lt|rt))";

const std::string_view kRegionWords =
    "cervical|c-spine|neck|thoracic|t-spine|lumbar|l-spine|low back|lower back|lumbosacral|"
    "trunk|shoulder|knee|hip|elbow|wrist|ankle|cx|lx|tx|shld|c/s|t/s|l/s";

const std::string_view kMotionWords =
    "lateral flexion|lateral bending|lat flexion|lat bending|lat flex|lateral flex|side "
    "bending|side bend|lateral bend|"
    "internal rotation|external rotation|int rot|ext rot|flexion|extension|rotation|abduction|"
    "adduction|dorsiflexion|plantarflexion|plantar flexion|flex|ext|rot|abd|add|sb|lb|lf|ir|er|"
    "df|pf";

const std::string_view kMuscleWords =
    "grip|quadriceps|quads?|hamstrings?|deltoids?|biceps|triceps|hip flexors?|hip abductors?|"
    "glute(?:us)? med(?:ius)?|gluteals?|glutes?|wrist extensors?|wrist flexors?|plantar flexors?|"
    "hip extensors?|hip adductors?|knee extensors?|knee flexors?|elbow flexors?|elbow extensors?|"
    "ankle dorsiflexors?|dorsiflexors?|plantarflexors?|shoulder flexion|shoulder abduction|"
    "rotator cuff|supraspinatus|infraspinatus|trapezius|traps?|core|ehl|great toe extensors?|"
    "elbow flexion|elbow extension|knee extension|knee flexion|hip flexion|hip abduction|"
    "hip extension|hip flex|hip abd|hip ext|ankle df|ankle pf|df|pf|wrist ext|wrist flex|"
    "posterior tib(?:ialis)?|anterior tib(?:ialis)?|tib(?:ialis)? post(?:erior)?|"
    "tib(?:ialis)? ant(?:erior)?";

namespace {

// One canonical name with every spelling that maps to it. Spellings are stored lower-case because
// lookUp compares them against a lower-cased key.
struct Canon {
  const char* name;
  std::initializer_list<std::string_view> spellings;
};

// Whole-text, case-insensitive spellings; the first entry that lists the text wins, so the order
// of the tables is the order of precedence.
const std::array<Canon, 10>& regionTable() {
  static const std::array<Canon, 10> table{{
      {"cervical", {"cervical", "c-spine", "cspine", "neck", "cx", "c", "c/s"}},
      {"thoracic", {"thoracic", "t-spine", "tspine", "tx", "t", "t/s"}},
      {"lumbar",
       {"lumbar", "l-spine", "lspine", "low back", "lower back", "lx", "lumbosacral", "l", "l/s"}},
      {"shoulder", {"shoulder", "shld", "sh"}},
      {"knee", {"knee", "kn"}},
      {"hip", {"hip"}},
      {"elbow", {"elbow", "elb"}},
      {"wrist", {"wrist"}},
      {"ankle", {"ankle", "ank"}},
      {"trunk", {"trunk"}},
  }};
  return table;
}

const std::array<Canon, 10>& motionTable() {
  static const std::array<Canon, 10> table{{
      {"lateral flexion",
       {"lateral flexion", "lateral bending", "lat flex", "lateral flex", "side bending",
        "sidebending", "side bend", "sidebend", "lateral bend", "sb", "lb", "lf", "lat bend",
        "lat flexion", "lat bending"}},
      {"internal rotation", {"internal rotation", "int rot", "ir"}},
      {"external rotation", {"external rotation", "ext rot", "er"}},
      {"flexion", {"flexion", "flex", "fl", "f"}},
      {"extension", {"extension", "ext", "e"}},
      {"rotation", {"rotation", "rot", "r"}},
      {"abduction", {"abduction", "abd"}},
      {"adduction", {"adduction", "add"}},
      {"dorsiflexion", {"dorsiflexion", "df"}},
      {"plantarflexion", {"plantarflexion", "plantar flexion", "pf"}},
  }};
  return table;
}

// Trims, lower-cases, then scans the entries in table order and the spellings in list order,
// returning the first exact match: " Lat Flex " becomes "lat flex" and yields "lateral flexion". A
// prefix or substring never matches, so "flexion right" gives none.
template <std::size_t N>
std::optional<std::string> lookUp(const std::array<Canon, N>& table, std::string_view text) {
  const std::string key = asciiLower(trimSpace(text));
  if (key.empty()) return std::nullopt;
  for (const Canon& entry : table) {
    for (std::string_view spelling : entry.spellings) {
      if (key == spelling) return std::string(entry.name);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> canonicalRegion(std::string_view text) {
  return lookUp(regionTable(), text);
}

std::optional<std::string> canonicalMotion(std::string_view text) {
  return lookUp(motionTable(), text);
}

// Removes every bracket wherever it stands before trimming, so "(L)", "L)" and " ( rt ) " all
// reduce to a bare key. Anything outside the listed spellings, including empty text, gives none.
std::optional<std::string> canonicalSide(std::string_view text) {
  std::string bare;
  for (char c : text) {
    if (c != '(' && c != ')') bare += c;
  }
  const std::string key = asciiLower(trimSpace(bare));
  if (key == "l" || key == "lt" || key == "left") return "L";
  if (key == "r" || key == "rt" || key == "right") return "R";
  if (key == "b" || key == "bil" || key == "bilat" || key == "bilateral" || key == "bilaterally" ||
      key == "both") {
    return "B";
  }
  return std::nullopt;
}

// Rules run top to bottom and the first that fits wins. Prefix rules catch plural and long forms
// ("quads", "deltoids"); exact rules catch charting shorthand.
std::optional<std::string> canonicalMuscle(std::string_view text) {
  std::string name = asciiLower(trimSpace(text));
  if (name.empty()) return std::nullopt;
  if (startsWith(name, "quad")) return "quadriceps";
  if (startsWith(name, "hamstring")) return "hamstrings";
  if (startsWith(name, "delt")) return "deltoid";
  if (startsWith(name, "glute")) return "gluteus medius";
  if (startsWith(name, "trap")) return "trapezius";
  if (name == "supraspinatus" || name == "infraspinatus") return name;
  // Charting shorthand for the muscle groups of a motion.
  if (name == "hip flex") return "hip flexor";
  if (name == "hip abd") return "hip abductor";
  if (name == "hip ext") return "hip extension";
  if (name == "df" || name == "ankle df") return "ankle dorsiflexor";
  if (name == "pf" || name == "ankle pf" || startsWith(name, "plantar flexor")) {
    return "plantarflexor";
  }
  if (name == "wrist ext") return "wrist extensor";
  if (name == "wrist flex") return "wrist flexor";
  // Any name starting "tib" is split by whether it holds " p": "tib post" gives posterior,
  // "tibialis anterior" gives anterior.
  if (startsWith(name, "tib")) {
    return name.find(" p") != std::string::npos ? "posterior tibialis" : "anterior tibialis";
  }
  if (startsWith(name, "posterior tib")) return "posterior tibialis";
  if (startsWith(name, "anterior tib")) return "anterior tibialis";
  // A name that no rule caught falls through here with one trailing "s" dropped: "hip flexors"
  // becomes "hip flexor", and "core" stays as it is. A lone "s" leaves nothing and gives none.
  if (name.back() == 's') name.pop_back();
  if (name.empty()) return std::nullopt;
  return name;
}

}  // namespace quillary
