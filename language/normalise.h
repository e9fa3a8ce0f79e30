#pragma once
// Turns dictated speech into written clinical prose: fillers out, spoken numbers in digits,
// measurement idioms in their written forms, and the result cut into sentences.
//
//   std::string clean = quillary::writeSpokenForms(quillary::removeFillers(
//       "Um, blood pressure one thirty two over eighty four. pain is six out of ten"));
//   // "Blood pressure 132/84. Pain is 6/10"
//   for (const std::string& s : quillary::splitSentences(clean)) { ... }
//   quillary::normaliseDictation(dictation);   // all of the above, as the composer does it
//
// All functions are pure and never fail; invalid UTF-8 passes through unchanged.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "language/tracked_text.h"

namespace quillary {

// Removes fillers ("um", "you know", ...) and sentence openers ("Okay,", "So"), tidies spaces
// and punctuation and capitalises sentence starts.
std::string removeFillers(std::string_view text);

// Rewrites spoken numbers and measurement idioms: "one thirty two over eighty four" ->
// "132/84", "four plus over five" -> "4+/5", "six out of ten" -> "6/10", "thirty two percent"
// -> "32%", "twice" -> "2 times".
std::string writeSpokenForms(std::string_view text);

// The value of a spoken number made of unit words, tens words, "hundred" and "and"
// ("one hundred twenty five" -> 125); none when another word is present, no number word is, or
// the value would not fit.
std::optional<std::int64_t> wordsToNumber(const std::vector<std::string>& words);

// Non-empty, trimmed sentences; titles, common clinical abbreviations and decimal points do not
// end a sentence, line breaks always do.
std::vector<std::string> splitSentences(std::string_view text);

// Upper-cases the first ASCII letter anywhere in the text.
std::string capitaliseFirstLetter(std::string_view text);

// Trims, drops one trailing ",", ";" or ":" and appends "." unless the text ends with ".", "!",
// "?" or ")".
std::string finishSentence(std::string_view text);

// The composer's whole clean-up: carriage returns removed, removeFillers, writeSpokenForms,
// splitSentences.
std::vector<std::string> normaliseDictation(std::string_view text);

// The clean-up before sentences are split (carriage returns removed, removeFillers,
// writeSpokenForms), remembering where every byte of the cleaned text was said:
//   TrackedText clean = cleanDictation("Um, pain is six out of ten.");
//   clean.text();            // "Pain is 6/10."
//   clean.sourceSpan(8, 12); // {12, 26}: "six out of ten"
TrackedText cleanDictation(std::string_view dictation);

}  // namespace quillary
