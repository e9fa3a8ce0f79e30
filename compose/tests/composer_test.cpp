/*
 * Checks note composition end to end: composeNote takes dictation text, a NoteTemplate and a
 * CompositionContext, and returns a ComposedNote whose header, sections, signoff, measures and
 * stats are compared with fixed expectations. Three helpers support the tests: a fixed patient
 * context, a seven-section clinic template, and a map from section key to body for the non-empty
 * sections, so a case can compare a whole note in one check. The tests cover where sentences are
 * routed, how values blocks are laid out under learned styles, role fallbacks in sectionForRole,
 * stock phrases, header lines, signoff dates, empty input and isMeasurementOnly. Each test builds
 * its own template copy, so changes one test makes to sections or measureStyle do not reach the
 * others.
 */
#include "compose/composer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "compose/testing/template_sections.h"
#include "compose/tests/demo_fixture.h"
#include "format/sections.h"
#include "format/style.h"
#include "language/extract.h"

namespace quillary {
namespace {

using R = SectionRole;
using test_support::kDemoDictation;
using testing::templateSection;

// The baseline context that the header tests later change: visit number 1, a date of birth set and
// nothing carried.
CompositionContext jonah() {
  return CompositionContext{.patientName = "Jonah Whitlock",
                            .dob = "1975-05-09",
                            .dateOfService = "2026-09-21",
                            .visitNumber = 1,
                            .carried = {}};
}

// A clinic-like template: every role a section of its own, values listed in the exam.
NoteTemplate clinicTemplate() {
  // Starting from defaultTemplate keeps its date format, header and measure style; only the
  // section list is replaced. Later tests reach sections by index, so this order matters: 2 is
  // vitals, 3 exam, 4 treatment, 5 assessment and 6 plan.
  NoteTemplate t = defaultTemplate();
  t.sections = {
      templateSection("reason", "Reason for visit", R::Complaint),
      templateSection("history", "History", R::Subjective),
      templateSection("vitals", "Vitals", R::Vitals, SectionStyle::Prose, true),
      templateSection("exam", "Exam", R::Objective, SectionStyle::Bullets, true),
      templateSection("treatment", "Treatment", R::Treatment, SectionStyle::Bullets),
      templateSection("assessment", "Assessment", R::Assessment),
      templateSection("plan", "Plan", R::Plan),
  };
  return t;
}

// Sections with an empty body are left out, so an expected map lists only what was placed, and a
// note with nothing placed gives an empty map.
std::map<std::string, std::string> bodies(const ComposedNote& note) {
  std::map<std::string, std::string> out;
  for (const VisitSection& s : note.sections) {
    if (!s.body.empty()) out[s.key] = s.body;
  }
  return out;
}

TEST(ComposeNote, DemoDictationWithTheDefaultTemplate) {
  // With the default template the header is a single line that joins patient and date of service,
  // with the date rewritten as MM/DD/YYYY.
  const ComposedNote note = composeNote(kDemoDictation, defaultTemplate(), jonah());
  EXPECT_EQ(note.header,
            std::vector<std::string>{"Patient: Jonah Whitlock    Date of service: 09/21/2026"});
  struct Expected {
    const char* heading;
    const char* body;
  };
  const Expected expected[] = {
      {"Subjective:",
       "Follow up for neck pain. Patient reports the neck is about the same as last week, "
       "stiffness is worse in the morning and when driving, Pain 6/10 today, Worst pain 8/10. "
       "Patient is sleeping better with the new pillow. Patient denies numbness or tingling in "
       "the arms."},
      {"Objective:",
       "BP 132/84 mmHg, HR 76 bpm, Cervical flexion 35°, Cervical extension 40°, Cervical left "
       "rotation 55°, Cervical right rotation 65°, Right grip 4+/5, Left grip 5/5, NDI 32%. "
       "Tenderness and hypertonicity in the right upper trapezius and levator. Spurling's "
       "negative bilaterally."},
      {"Treatment:",
       "- Diversified adjustment to C5, C6 and T4.\n"
       "- E-stim to the cervical paraspinals for 12 minutes.\n"
       "- Ther ex for 10 minutes, chin tucks and scapular retraction.\n"
       "- Patient tolerated it fine."},
      {"Assessment:",
       "Cervical sprain strain with right upper trap myofascial involvement, "
       "improving slowly."},
      {"Plan:",
       "Continue 2 times a week for 4 weeks, home exercise program chin tucks 2 sets of "
       "10 2 times a day, re-evaluate in 4 weeks."},
  };
  // The default template gives five sections in this fixed order, and the demo dictation fills all
  // of them.
  ASSERT_EQ(note.sections.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(note.sections[i].heading, expected[i].heading);
    EXPECT_EQ(note.sections[i].body, expected[i].body) << expected[i].heading;
    // With this dictation and the default template, neither the template-added lines nor the
    // replaced stock wording get any entries.
    EXPECT_TRUE(note.sections[i].fromFormat.empty());
    EXPECT_TRUE(note.sections[i].standardWording.empty());
  }
  EXPECT_TRUE(note.signoff.empty());
  // The stats are compared as a whole aggregate, so a change in any one count fails this check.
  EXPECT_EQ(note.stats, (CompositionStats{14, 14, 0, 11}));
  // Eleven values: current and worst pain, BP, HR, four cervical ranges, two grips and the NDI.
  // The first and last follow the order in which they were spoken.
  ASSERT_EQ(note.measures.size(), 11u);
  EXPECT_EQ(note.measures.front().key, "pain.current");
  EXPECT_EQ(note.measures.back().kind, MeasurementKind::Ndi);
}

TEST(ComposeNote, SameInputsGiveByteIdenticalNotes) {
  const NoteTemplate t = clinicTemplate();
  const ComposedNote a = composeNote(kDemoDictation, t, jonah());
  const ComposedNote b = composeNote(kDemoDictation, t, jonah());
  // Both the structure and its serialized text are compared, so any nondeterminism in either one
  // shows up.
  EXPECT_EQ(a, b);
  EXPECT_EQ(composedNoteToJson(a).dump(), composedNoteToJson(b).dump());
  // Field order of the stored form.
  std::vector<std::string> keys;
  const Json json = composedNoteToJson(a);
  // The stored key order is asserted here, so the JSON form must keep this order, not sort its
  // keys.
  for (const auto& item : json.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"header", "sections", "signoff", "measures", "stats"}));
}

// One routing scenario: the dictation, the non-empty bodies expected by section key, and the
// expected stats.placed count.
struct RoutingCase {
  const char* name;
  const char* dictation;
  std::map<std::string, std::string> bodies;
  int placed;
};

TEST(ComposeNote, WhereSentencesGo) {
  // A placed count counts sentences, not sections. For example, the heading case puts two
  // sentences in exam and one in plan, which makes 3, and the template-heading case puts two
  // sentences in history, which makes 2.
  const RoutingCase cases[] = {
      {"first sentence announcing a follow-up is the complaint",
       "Returns with tenderness at L4 and spasm on palpation. Neck pain is worse with driving.",
       {{"reason", "Returns with tenderness at L4 and spasm on palpation."},
        {"history", "Neck pain is worse with driving."}},
       2},
      {"a spoken heading outranks the complaint rule",
       "Plan: follow-up in two weeks.",
       {{"plan", "Follow-up in 2 weeks."}},
       1},
      {"a spoken heading holds until the next one, without cue scoring",
       "Objective. Pt reports pain is worse. Tender at L4. Plan: continue care.",
       {{"exam", "- Patient reports pain is worse.\n- Tender at L4."}, {"plan", "Continue care."}},
       3},
      {"a template heading at the start of a sentence announces its section",
       "history, stiff in the mornings. Tender at L4.",
       {{"history", "Stiff in the mornings. Tender at L4."}},
       2},
      {"name-only sentences place nothing",
       "This is Jonah Whitlock. Jonah. Patient Jonah Whitlock! Neck is stiff.",
       {{"history", "Neck is stiff."}},
       1},
      {"value-only sentences go to their home sections even under a spoken heading",
       "Plan. BP 128/82, HR 72. Continue care.",
       {{"vitals", "BP 128/82 mmHg, HR 72 bpm."}, {"plan", "Continue care."}},
       2},
      {"values in a sentence with words are written inside it",
       "History: pain is 6/10 with pain at end range.",
       {{"history", "Pain 6/10 with pain at end range."}},
       1},
      {"punctuation alone is skipped", "Assessment. ... !", {}, 0},
  };
  const NoteTemplate t = clinicTemplate();
  // The first case's cue words alone would not make it the complaint.
  ASSERT_NE(bestCueRole("Returns with tenderness at L4 and spasm on palpation.", R::Other).role,
            R::Complaint);
  // Every case is composed on its own against the same unchanged template.
  for (const RoutingCase& c : cases) {
    const ComposedNote note = composeNote(c.dictation, t, jonah());
    EXPECT_EQ(bodies(note), c.bodies) << c.name;
    EXPECT_EQ(note.stats.placed, c.placed) << c.name;
  }
}

TEST(ComposeNote, ValuesBlocks) {
  // This test changes t step by step. Each later call inherits the settings made before it:
  // measuresFirst, the vitals joiner, the "1." bullet and the objective layout.
  NoteTemplate t = clinicTemplate();
  // Prose: one values sentence ending with a period, after the dictated text. (The template's
  // own heading word opening a sentence announces the section and is taken off.)
  t.sections[2].measuresFirst = false;
  ComposedNote note = composeNote("Vitals taken seated. BP 128/82, HR 72.", t, jonah());
  EXPECT_EQ(bodies(note)["vitals"], "Taken seated. BP 128/82 mmHg, HR 72 bpm.");
  // A learned inline joiner; values first.
  t.sections[2].measuresFirst = true;
  // measureStyle maps are keyed by role name. That is why "objective" is used below for the
  // section whose key is "exam".
  t.measureStyle.inlineJoin.set("vitals", " | ");
  note = composeNote("Vitals taken seated. BP 128/82, HR 72.", t, jonah());
  EXPECT_EQ(bodies(note)["vitals"], "BP 128/82 mmHg | HR 72 bpm. Taken seated.");
  // Bulleted list: each value its own item; "1." numbers value items and dictated items alike.
  t.sections[3].bullet = "1.";
  // The "On exam" opener is dropped, and both flexion and extension get the degree sign even
  // though only the first was dictated with "degrees".
  note = composeNote("On exam, flexion 40 degrees, extension 20. Tender at L4.", t, jonah());
  EXPECT_EQ(bodies(note)["exam"], "1. Flexion 40°\n2. Extension 20°\n3. Tender at L4.");
  // Bulleted with a learned inline layout: one item for all values.
  t.measureStyle.layout.set("objective", MeasureLayout::Inline);
  t.measureStyle.inlineJoin.set("objective", "; ");
  note = composeNote("On exam, flexion 40 degrees, extension 20. Tender at L4.", t, jonah());
  // With the inline layout, all values share item 1, joined by "; ", and the dictated sentence
  // moves to item 2.
  EXPECT_EQ(bodies(note)["exam"], "1. Flexion 40°; Extension 20°\n2. Tender at L4.");
  // A learned home sends pain to the exam.
  t.measureStyle.home.set("pain", "objective");
  note = composeNote("Pain is 6/10.", t, jonah());
  // A value list item carries no closing period, unlike a dictated sentence item.
  EXPECT_EQ(bodies(note)["exam"], "1. Pain 6/10");
}

TEST(SectionForRole, RoleThenFallbacksThenLast) {
  NoteTemplate t = defaultTemplate();
  // This template lacks vitals, treatment, subjective, complaint and assessment sections, and it
  // has two Plan sections, so the fallbacks are forced.
  t.sections = {templateSection("o", "Exam", R::Objective), templateSection("p1", "Plan", R::Plan),
                templateSection("p2", "Plan two", R::Plan)};
  // When two sections share a role, the first one in template order wins.
  EXPECT_EQ(sectionForRole(R::Plan, t).key, "p1");
  EXPECT_EQ(sectionForRole(R::Vitals, t).key, "o");       // vitals -> objective
  EXPECT_EQ(sectionForRole(R::Treatment, t).key, "p1");   // treatment -> plan
  // Subjective has no section of its own and none of its fallbacks, so it lands in the last
  // section.
  EXPECT_EQ(sectionForRole(R::Subjective, t).key, "p2");  // complaint, assessment: none -> last
  // The same fallback applies when composing: a subjective sentence ends up in p2.
  const ComposedNote note = composeNote("Patient reports neck pain.", t, jonah());
  EXPECT_EQ(bodies(note),
            (std::map<std::string, std::string>{{"p2", "Patient reports neck pain."}}));
}

StockPhrase stockPhrase(const char* text, int slots, std::vector<std::string> anchors,
                        bool always) {
  // Arguments in order: wording, slot count, a fixed 3, anchor stems and the always flag. Each {n}
  // in the wording takes one dictated number in turn, so "C{n}, C{n}, T{n}" becomes C5, C6, T4.
  return StockPhrase{text, slots, 3, std::move(anchors), always};
}

TEST(ComposeNote, StockAndFormatLines) {
  NoteTemplate t = clinicTemplate();
  t.sections[4].stock = {
      stockPhrase("CMT, diversified, C{n}, C{n}, T{n}.", 3, {"cmt", "diver"}, false),
      stockPhrase("Pt tolerated treatment well with no adverse reaction.", 0,
                  {"toler", "treat", "adver", "react"}, true)};
  // The same wording is listed twice with different anchors, to check that an always line appears
  // only once.
  t.sections[5].stock = {
      stockPhrase("Responding favorably to care.", 0, {"respo", "favor", "care"}, true),
      stockPhrase("Responding favorably to care.", 0, {"respo", "favor"}, true)};
  // Plan's only stock line is an always line with one slot, and plan receives no dictation.
  t.sections[6].stock = {stockPhrase("Re-eval in {n} wks.", 1, {"reeva"}, true)};

  // Plan got nothing: its always line is not added (and it has a slot anyway). The assessment's
  // always line is added once although listed twice; the treatment's dictated stock line is not
  // repeated.
  ComposedNote note = composeNote(
      "Treatment: diversified adjustment to C5, C6 and T4, ice to lumbar. He tolerated it fine. "
      "Assessment, improving slowly.",
      t, jonah());
  auto b = bodies(note);
  EXPECT_EQ(b["treatment"],
            "- CMT, diversified, C5, C6, T4.\n- Ice to lumbar.\n"
            "- Pt tolerated treatment well with no adverse reaction.");
  EXPECT_EQ(b["assessment"], "Improving slowly. Responding favorably to care.");
  EXPECT_EQ(b.count("plan"), 0u);
  // standardWording collects dictated pieces replaced by stock wording. "He tolerated it fine"
  // matches the tolerance anchors, so its stock line counts as dictated and not as added.
  EXPECT_EQ(note.sections[4].standardWording,
            (std::vector<std::string>{"CMT, diversified, C5, C6, T4.",
                                      "Pt tolerated treatment well with no adverse reaction."}));
  EXPECT_TRUE(note.sections[4].fromFormat.empty());
  // fromFormat holds always lines added without matching dictation; here that is only the
  // assessment line.
  EXPECT_EQ(note.sections[5].fromFormat, std::vector<std::string>{"Responding favorably to care."});
  EXPECT_EQ(note.stats.stockUsed, 2);

  // Without anything dictated to treatment, its always line stays out.
  note = composeNote("Assessment, improving slowly.", t, jonah());
  EXPECT_EQ(bodies(note).count("treatment"), 0u);

  // In a prose section with stock phrases, unmatched pieces join the sentence's line; a
  // stock piece starts its own line.
  note =
      composeNote("Assessment, improving slowly, responding well to care, no flare.", t, jonah());
  // "responding well to care" matches the stock anchors and takes the stock wording as its own
  // sentence. "no flare" becomes a separate sentence, and the always line is not added again.
  EXPECT_EQ(bodies(note)["assessment"],
            "Improving slowly. Responding favorably to care. No flare.");
}

TEST(BuildHeaderLines, SlotsConstantsCarriedAndDefaults) {
  NoteTemplate t = defaultTemplate();
  // The date format also rewrites the ISO date of birth. The date-of-service string passed to
  // buildHeaderLines is used as given.
  t.dateFormat = "Month D, YYYY";
  // Fields with no joiner are separated by four spaces, as on the patient line. The Provider field
  // takes its constant. Other-slot fields look up carried values by label, and with none the label
  // and separator are trimmed, as in "Claim:".
  t.header = {
      HeaderLine{HeaderLineKind::Static, "CLINIC", {}, std::nullopt},
      HeaderLine{HeaderLineKind::Static, "", {}, std::nullopt},
      HeaderLine{HeaderLineKind::Fields,
                 "",
                 {{"Patient", HeaderSlot::Patient, ": ", std::nullopt},
                  {"DOB", HeaderSlot::Dob, ": ", std::nullopt}},
                 std::nullopt},
      HeaderLine{HeaderLineKind::Fields,
                 "",
                 {{"Visit #", HeaderSlot::Visit, ": ", std::nullopt},
                  {"Date", HeaderSlot::Date, " - ", std::nullopt},
                  {"Provider", HeaderSlot::Provider, ": ", "Dr. Ada Fenwick, DC"},
                  {"Insurance", HeaderSlot::Other, ": ", std::nullopt},
                  {"Claim", HeaderSlot::Other, ": ", std::nullopt}},
                 " | "},
  };
  CompositionContext c = jonah();
  c.carried["Insurance"] = "Acme PPO";
  EXPECT_EQ(buildHeaderLines(t, c, "September 21, 2026"),
            (std::vector<std::string>{
                "CLINIC", "", "Patient: Jonah Whitlock    DOB: May 9, 1975",
                "Visit #: 1 | Date - September 21, 2026 | Provider: Dr. Ada Fenwick, DC | "
                "Insurance: Acme PPO | Claim:"}));
  // No date of birth: the carried value under the label, else nothing after the colon.
  c.dob.reset();
  // A visit number of 0 prints nothing after the label.
  c.visitNumber = 0;
  EXPECT_EQ(buildHeaderLines(t, c, "x")[2], "Patient: Jonah Whitlock    DOB:");
  // rfind with position 0 checks only the prefix of the line.
  EXPECT_EQ(buildHeaderLines(t, c, "x")[3].rfind("Visit #: | Date - x", 0), 0u);
  // A carried value under the DOB label stands in for a missing date of birth and is printed
  // unchanged.
  c.carried["DOB"] = "1/2/1960";
  EXPECT_EQ(buildHeaderLines(t, c, "x")[2], "Patient: Jonah Whitlock    DOB: 1/2/1960");

  // An empty header list falls back to two lines: one for the patient and one for the date of
  // service.
  t.header.clear();
  EXPECT_EQ(buildHeaderLines(t, jonah(), "09/21/2026"),
            (std::vector<std::string>{"Patient: Jonah Whitlock", "Date of service: 09/21/2026"}));
}

TEST(ComposeNote, SignoffDatesAndMeasures) {
  NoteTemplate t = clinicTemplate();
  t.dateFormat = "M/D/YY";
  // Every {date} in a signoff line is replaced, not only the first one.
  t.signoff = {"Signed {date} ({date})", "Dr. Lee"};
  const ComposedNote note =
      composeNote("Pain is 6/10. Worst pain 8/10 at night. Pain 3/10.", t, jonah());
  EXPECT_EQ(note.signoff, (std::vector<std::string>{"Signed 9/21/26 (9/21/26)", "Dr. Lee"}));
  // All three readings are counted, but measures keeps one entry per key: the first current pain,
  // 6, is kept over the later 3.
  EXPECT_EQ(note.stats.values, 3);
  ASSERT_EQ(note.measures.size(), 2u);
  EXPECT_EQ(note.measures[0].key, "pain.current");
  EXPECT_EQ(note.measures[0].value, 6);
  EXPECT_EQ(note.measures[1].key, "pain.worst");
}

TEST(ComposeNote, NoUsableSentenceGivesEmptySections) {
  NoteTemplate t = clinicTemplate();
  t.signoff = {"{date}"};
  // Blank text, punctuation alone, bare line breaks and filler words all count as having no usable
  // sentence.
  for (const char* dictation : {"", "   ", "...", "\r\n\r\n", "Um, uh."}) {
    const ComposedNote note = composeNote(dictation, t, jonah());
    EXPECT_TRUE(bodies(note).empty()) << dictation;
    // Every template section is still returned, even when its body is empty.
    EXPECT_EQ(note.sections.size(), t.sections.size());
    // The signoff does not depend on the dictation and uses the default MM/DD/YYYY format.
    EXPECT_EQ(note.signoff, std::vector<std::string>{"09/21/2026"});
    EXPECT_EQ(note.stats.placed, 0);
  }
  NoteTemplate none = t;
  none.sections.clear();  // never stored so, but must not break the composer
  // An empty section list falls back to five sections, as many as the default template gives in
  // the first test.
  EXPECT_EQ(composeNote("Neck is stiff.", none, jonah()).sections.size(), 5u);
}

TEST(IsMeasurementOnly, FillerWordsAndOneSpareWord) {
  struct Case {
    const char* sentence;
    bool expected;
  };
  // Filler words such as "is" and "today" are allowed, and so is one spare word like "Neck". A
  // second content word ("with pain at end range", "taken seated") makes the sentence count as
  // text.
  const Case cases[] = {
      {"BP 128/82, HR 72.", true},
      {"Cervical flexion is 35 degrees today.", true},
      {"Flexion 40 with pain at end range.", false},
      {"Neck pain is 6/10.", true},
      {"Tender at L4.", false},
      {"Vitals taken seated, BP 120/80.", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isMeasurementOnly(c.sentence, extractMeasurements(c.sentence)), c.expected)
        << c.sentence;
  }
  // An empty sentence with no values is not measurement-only.
  EXPECT_FALSE(isMeasurementOnly("", {}));
}

}  // namespace
}  // namespace quillary
