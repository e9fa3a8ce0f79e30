#include "language/vital_targets.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace quillary {

namespace {

const std::string kRate =
    R"((?:hr|heart\s+rate|pulse|spo2|sp02|o2\s+sat(?:uration)?s?|oxygen\s+saturation|sats?))";

// The number set, or the range of it, with its unit.
const std::string kSet =
    R"((?:[<>]=?|[≤≥])?\s*\d{2,3}(?:\s*(?:-|–|to)\s*\d{2,3})?(?:\s*(?:bpm|beats(?:\s+per\s+minute)?|%))?)";

// Words that make a rate one to reach or keep to.
const std::string kLimit =
    R"((?:\b(?:threshold|target(?:ed)?|max(?:imum)?|limit|ceiling|cap|zone|range|goal|parameters?|exceed(?:s|ing)?|below|under|less\s+than|no\s+(?:more|higher|greater)\s+than|not\s+(?:above|over|more\s+than)|above|over|greater\s+than|at\s+least|between|within)\b|[<>≤≥]))";

const Pattern& targetPattern() {
  static const Pattern kTarget(
      // The rate, then the words that set it: "HR threshold set at 135 bpm", "HR not to exceed
      // 140", "SpO2 > 90%".
      R"(\b)" + kRate + R"(\b[^.;\n\d]{0,30}?)" + kLimit + R"([^.;\n\d]{0,20}?)" + kSet +
          // The words that set it, then the rate: "target HR 110-130", "keep HR 100-120",
          // "age-predicted max HR 174".
          R"(|\b(?:threshold|target|training|goal|max(?:imum)?|peak\s+allowable|keep|maintain|stay|predicted)\b[^.;\n\d]{0,12}?\b)" +
          kRate + R"(\b[^.;\n\d]{0,30}?)" + kSet +
          // The rate and its number, then the word that sets it: "HR 120 max", "HR 110-130
          // target zone".
          R"(|\b)" + kRate + R"(\b[\t :=]*)" + kSet +
          R"(\s*(?:max(?:imum)?|target|threshold|limit|ceiling|cap|zone|goal)\b)"
          // A limit said after the rate without naming it again: "Pulse 80, keep below 120 with
          // exercise", "HR 76; not to exceed 130".
          R"(|\b(?:keep|keeping|maintain|stay(?:ing)?)\b(?:\s+(?:it|him|her|them))?\s*)" +
          kLimit + R"([^.;\n\d]{0,12}?)" + kSet + R"(|\bnot\s+to\s+exceed\s*)" + kSet +
          // A rate to reach said by its unit alone: "threshold of 135 bpm", "not to exceed 140
          // bpm".
          R"(|\b(?:threshold|ceiling|cap|zone|range|not\s+to\s+exceed)\b[^.;\n\d]{0,16}?\d{2,3}(?:\s*(?:-|–|to)\s*\d{2,3})?\s*bpm\b)",
      Pattern::kCaseless);
  return kTarget;
}

// Things whose temperature a note may give beside the patient's. "Room air" is what a
// saturation is taken on, and the air or the outside have a temperature only when it is named.
const std::string kThing =
    R"((?:(?:therapy\s+|aquatic\s+|hydrotherapy\s+)?pool|water|room(?!\s+air\b)|ambient|whirlpool|hydrotherapy|tank|tub|bath|paraffin(?:\s+bath)?|fluidotherapy|hot\s*packs?|cold\s*packs?|hydrocollator|clinic|gym|(?:air|outside|outdoor)(?=\s+temp)))";
const std::string kNumber = R"(\d{2,3}(?:\.\d)?)";
// A temperature's scale after its number: "°F", "F", "degrees C", "°".
const std::string kScale =
    R"((?:\s*(?:°|º|-?\s*deg(?:rees?)?\b)?\s*(?:f(?:ahrenheit)?|c(?:elsius)?)\b|\s*(?:°|º)))";
const std::string kLink = R"((?:[:=]|\b(?:is|was|at|of|set\s+(?:at|to)|kept\s+at)\b)?\s*)";

const Pattern& thingTemperaturePattern() {
  static const Pattern kThingTemperature(
      // The thing and its temperature word, then the number: "Pool temp 92 °F", "water
      // temperature 94".
      R"(\b)" + kThing + R"(\b\s*temp(?:erature)?s?\b\s*)" + kLink + kNumber + kScale + "?" +
          // The thing, then a number in its scale: "water 94°F", "whirlpool at 102 F".
          R"(|\b)" + kThing + R"(\b\s*)" + kLink + kNumber + kScale +
          // The temperature of the thing: "temp of the pool 93", "temperature in the tank was 94".
          R"(|\btemp(?:erature)?\s+(?:of|in)\s+(?:the\s+)?)" + kThing + R"(\b\s*)" + kLink +
          kNumber + kScale + "?" +
          // A number in degrees said before the thing: "in a 92 °F pool", "a 94-degree pool".
          R"(|\b(?:in|into|a|an|the)\s+(?:a\s+)?(?<![\d.])\d{2,3}(?:\.\d)?\s*(?:°|º|-?\s*deg(?:rees?)?\b)\s*(?:f(?:ahrenheit)?\b|c(?:elsius)?\b)?\s*)" +
          kThing + R"(\b)",
      Pattern::kCaseless);
  return kThingTemperature;
}

// The spans the pattern matches where either set of words starts a search, in text order.
std::vector<TextSpan> spansAt(const SearchPlan& plan, const Pattern& pattern, std::uint64_t first,
                              std::uint64_t second) {
  std::vector<TextSpan> found;
  const auto add = [&found](const Match& m, std::size_t base) {
    found.push_back({base + m.start(), base + m.end()});
  };
  plan.forEachMatch(pattern, first, add);
  plan.forEachMatch(pattern, second, add);
  std::sort(found.begin(), found.end(), [](const TextSpan& a, const TextSpan& b) {
    return a.start < b.start || (a.start == b.start && a.end < b.end);
  });
  return found;
}

}  // namespace

std::vector<TextSpan> temperaturesOfThings(const SearchPlan& plan) {
  // A temperature is read only where its word or a degree sign stands.
  return spansAt(plan, thingTemperaturePattern(), kTemperatureWord | kDigit, kDegreeSign | kDigit);
}

std::vector<TextSpan> vitalTargets(const SearchPlan& plan) {
  return spansAt(plan, targetPattern(), kHeartRateWord | kDigit, kSaturationWord | kDigit);
}

}  // namespace quillary
