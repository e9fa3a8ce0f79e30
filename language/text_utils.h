#pragma once
// Small word-level helpers shared by format learning, composition and the note view.
//
//   auto a = quillary::stemSet("Cervical rotation improved with treatment");
//   auto b = quillary::stemSet("cervical rotations improving");
//   double score = quillary::stemSimilarity(a, b);        // 2 shared stems of 4 -> 0.5
//   quillary::sentenceShape("Flexion 40 deg, ext 20.");     // "flexion # deg ext #"
//   quillary::median({3, 4});                               // 4 (3.5 rounded, halves up)
//   quillary::mostCommon(std::vector<std::string>{"a", "b", "b"});  // "b"

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quillary {

// The 74 lower-case stop words ("a", "an", "the", ..., "pt", "patient", ..., "x").
const std::unordered_set<std::string>& stopWords();

// Lower-cased ASCII words ("[a-z][a-z'-]*") without apostrophes and hyphens, longer than two
// letters and not stop words, in text order (duplicates kept).
std::vector<std::string> contentWords(std::string_view text);

// Lower-cased, letters a to z only, at most the first five of them.
std::string stemOf(std::string_view word);

// The set of stems of the content words.
std::set<std::string> stemSet(std::string_view text);

// Size of the intersection over size of the union; 1 when both sets are empty.
double stemSimilarity(const std::set<std::string>& a, const std::set<std::string>& b);

// The sentence with numbers as "#" and everything but a-z, "#", "/" and single spaces removed,
// used to recognise recurring sentences whatever their numbers.
std::string sentenceShape(std::string_view text);

// 0 for an empty list; the middle value for an odd count; for an even count the mean of the two
// middle values rounded to a whole number, halves up.
double median(std::vector<double> numbers);

// The number of runs of non-white-space characters (Unicode white space).
std::size_t wordCount(std::string_view text);

// The first-seen item of the most frequent group of items with equal keys; on a tie the group
// whose key was seen first wins. None for an empty list.
template <typename T, typename KeyFn>
std::optional<T> mostCommon(const std::vector<T>& items, KeyFn keyOf) {
  using Key = std::decay_t<decltype(keyOf(items.front()))>;
  struct Group {
    std::size_t first;
    std::size_t count;
  };
  std::unordered_map<Key, std::size_t> groupOf;
  std::vector<Group> groups;
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto [it, added] = groupOf.try_emplace(keyOf(items[i]), groups.size());
    if (added) groups.push_back({i, 0});
    ++groups[it->second].count;
  }
  if (groups.empty()) return std::nullopt;
  std::size_t best = 0;
  for (std::size_t g = 1; g < groups.size(); ++g) {
    if (groups[g].count > groups[best].count) best = g;
  }
  return items[groups[best].first];
}

// mostCommon keyed by the text itself.
inline std::optional<std::string> mostCommon(const std::vector<std::string>& items) {
  return mostCommon(items, [](const std::string& s) -> const std::string& { return s; });
}

// mostCommon keyed by the value itself: an enum's votes.
template <typename T>
std::optional<T> mostCommonValue(const std::vector<T>& items) {
  return mostCommon(items, [](const T& value) { return value; });
}

}  // namespace quillary
