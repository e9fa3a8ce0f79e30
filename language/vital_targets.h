#pragma once
// Where a text sets a heart rate or a saturation to reach, keep to or stay under rather than
// measuring it: "HR threshold set at 135 bpm for home aerobic program", "target HR 110-130",
// "keep HR below 120", "HR not to exceed 140", "HR range 110-130 for cardio", "maintain SpO2
// above 90%". The extractor closes these stretches, so the number of an exercise prescription or
// a limit never enters the patient's trend as a rate measured today.
//
//   const quillary::SearchPlan plan("HR 72. HR max 150 for the bike.");
//   for (const quillary::TextSpan& target : quillary::vitalTargets(plan)) {
//     // one span: "HR max 150"; "HR 72" is a rate measured today
//   }
//
// A stretch runs from its first word to the end of the number (or range) it sets. Offsets are
// bytes.

#include <vector>

#include "language/goal_statements.h"
#include "language/search_plan.h"

namespace quillary {

// The stretches of the plan's text that set a heart rate or saturation, in text order (they may
// overlap).
std::vector<TextSpan> vitalTargets(const SearchPlan& plan);

// The stretches that give the temperature of something other than the patient: a pool, water,
// a room, the air, a whirlpool or a hot pack ("Pool temp 92 °F", "water temperature 94 F",
// "whirlpool at 102°F", "in a 92 °F pool", "temp of the pool 93"). In text order.
std::vector<TextSpan> temperaturesOfThings(const SearchPlan& plan);

}  // namespace quillary
