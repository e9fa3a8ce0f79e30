#pragma once
// The unit word written right after a number, and the quantity it measures. A value that the
// words give in a unit its measure does not know is not recorded in the measure's own unit.
//
//   auto u = quillary::unitWordAfter("weight 64 kilos today", 9);
//   // u->quantity == Quantity::Mass, u->unit == "kg", u->end == 15 (just past "kilos")
//   quillary::unitWordAfter("Shoulder flexion 3 lb 2x10", 18)->quantity;  // Quantity::Mass
//   quillary::unitWordAfter("hip flexion 90 in supine", 14);  // none: "in" before a word places

#include <cstddef>
#include <optional>
#include <string_view>

namespace quillary {

enum class Quantity { Length, Mass, Time, Angle, Temperature, Share, Count };

struct UnitWord {
  Quantity quantity;
  std::string_view unit;  // the unit's short form: "kg", "lb", "cm", "m", "min", "deg", ...
  std::size_t end;        // byte offset just past the unit word (and its abbreviating ".")
};

// The unit word that follows the number ending at byte offset `numberEnd`, after optional
// spaces: a whole word (letters only, any case) from a fixed list of units. "in" counts as
// inches only when no word follows it ("90 in supine" is a position, "10 in, fingertip to floor"
// a length), and "min" as minutes only so ("100 min pain" is minimal pain). None when the next
// word is no unit.
std::optional<UnitWord> unitWordAfter(std::string_view text, std::size_t numberEnd);

}  // namespace quillary
