#pragma once
// Values exported one labelled field to a line, with the unit or the measure in brackets after
// the label: "Lumbar Flexion (deg): 60", "Oswestry Score (%): 28", "Shoulder ER (°) R: 45",
// "Calf Girth (cm) L: 35.5". Each paragraph holding such fields comes back as the words the
// fields stand for, the brackets taken out and the unit written after the value, to be read as
// any sentence is.
//
//   const auto blocks = quillary::findFieldLines("Cervical Rotation Left (deg): 70\n");
//   // blocks[0].words: "Cervical Rotation Left: 70°\n"
//   // blocks[0].values[0]: valueAt 24 (the "70" in the words), start 0 and end 32 (the field) in
//   the text
//
// A bracket counts only when every part of it is a unit ("deg", "°", "%", "cm", "lb", "/10",
// "0-10", ...), a measure ("AROM", "PROM", "MMT") or a side ("R", "Left"); anything else
// ("(Worst, last 7 days)", "(#)") leaves the line as it stands. Offsets are bytes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillary {

struct FieldValue {
  std::size_t valueAt = 0;     // where the value begins in the block's words
  std::size_t afterValue = 0;  // just past the value and the unit written after it, in the words
  std::size_t start = 0;       // the whole field in the text, label to value, end exclusive
  std::size_t end = 0;
  std::size_t lineEnd = 0;  // the end of the field's line in the text: the words after the value
                            // are the text's up to there
};

struct FieldLines {
  // The paragraph's lines from a little before its first field to its last, every field
  // rewritten.
  std::string words;
  std::vector<FieldValue> values;  // in text order
};

// The paragraphs of `text` that hold bracketed fields, in text order. Never fails; text without
// such fields gives nothing.
std::vector<FieldLines> findFieldLines(std::string_view text);

}  // namespace quillary
