#pragma once
// Values that the words before them date to an earlier visit or to before an event, as
// clinicians write it in a follow-up: "At last visit her pain was a 6", "Two visits ago pain
// 6/10", "Previously rated her pain 7/10", "Pain at intake 8/10", "When first seen, lumbar
// flexion 30 deg", "Prior to surgery knee flexion was 130 degrees". Such a value is no
// finding of today and is left out.
//
//   std::vector<quillary::Measurement> today =
//       quillary::withoutEarlierReadings(text, std::move(found));
//
// A value stays when a word of now stands between the dating words and it ("IE pain 8/10,
// today 4/10"), or right after it in its clause ("... pain 6/10 today"), or when the words
// between speak in the present ("fell last week and pain is 6/10").

#include <string_view>
#include <vector>

#include "language/measurement.h"

namespace quillary {

std::vector<Measurement> withoutEarlierReadings(std::string_view text,
                                                std::vector<Measurement> found);

}  // namespace quillary
