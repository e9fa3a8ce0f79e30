/*
 * Checks the note template: the fixed default layout, its JSON form and the reader that rebuilds a
 * NoteTemplate from stored JSON. noteTemplateToJson writes fields in a fixed order and leaves out
 * unset optional values. noteTemplateFromJson fills missing or mistyped fields from
 * defaultTemplate, sorts sections by their order value and reads unknown style names as the
 * defaults. richTemplate sets every optional part so the round trip covers them, and keysOf lists
 * an object's keys to check the written order.
 */
#include "format/template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/sections.h"
#include "format/style.h"

namespace quillary {
namespace {

using R = SectionRole;

// Keys come back in the order the Json object iterates them, which the field-order test compares
// with the written order.
std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
  return keys;
}

// The default layout has a fixed epoch creation time, one "not yet taught" warning and five
// sections at orders 0, 0.25, 0.5, 0.75 and 1. Only Objective puts measurements first, and only
// Treatment is written as bullets. The header is one fields line joined by a four-space gap.
TEST(DefaultTemplate, PlainLayoutUntilTaught) {
  const NoteTemplate t = defaultTemplate();
  EXPECT_EQ(t.version, 1);
  EXPECT_EQ(t.createdAt, "1970-01-01T00:00:00.000Z");
  EXPECT_TRUE(t.learnedFrom.empty());
  EXPECT_TRUE(t.occasional.empty());
  EXPECT_TRUE(t.signoff.empty());
  EXPECT_EQ(t.dateFormat, "MM/DD/YYYY");
  // In order: no numbering, title case, a colon, not inline, no markdown, no mark.
  EXPECT_EQ(t.headingStyle, (HeadingStyle{HeadingNumbering::None, HeadingCase::Title, true, false,
                                          false, HeadingMark::None}));
  EXPECT_EQ(t.warnings, (std::vector<std::string>{
                            "This is the plain layout Quillary uses until you upload three of "
                            "your own notes."}));

  struct Expected {
    const char* heading;
    const char* key;
    SectionRole role;
    double order;
    SectionStyle style;
    bool measuresFirst;
  };
  const Expected expected[] = {
      {"Subjective", "subjective", R::Subjective, 0, SectionStyle::Prose, false},
      {"Objective", "objective", R::Objective, 0.25, SectionStyle::Prose, true},
      {"Treatment", "treatment", R::Treatment, 0.5, SectionStyle::Bullets, false},
      {"Assessment", "assessment", R::Assessment, 0.75, SectionStyle::Prose, false},
      {"Plan", "plan", R::Plan, 1, SectionStyle::Prose, false},
  };
  ASSERT_EQ(t.sections.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    const TemplateSection& s = t.sections[i];
    EXPECT_EQ(s.heading, expected[i].heading);
    EXPECT_EQ(s.key, expected[i].key);
    EXPECT_EQ(s.role, expected[i].role);
    // Exact equality is sound here because quarters are exact in binary.
    EXPECT_EQ(s.order, expected[i].order);
    EXPECT_EQ(s.style, expected[i].style);
    EXPECT_EQ(s.measuresFirst, expected[i].measuresFirst);
    EXPECT_EQ(s.presence, 1);
    EXPECT_EQ(s.bullet, "-");
    EXPECT_EQ(s.medianWords, 40);
    EXPECT_EQ(s.medianSentences, 3);
    EXPECT_TRUE(s.stock.empty());
    EXPECT_EQ(s.example, "");
    // Third section is "Treatment:" written as "- " items; the others are paragraphs.
    EXPECT_EQ(renderHeading(s, static_cast<int>(i), t.headingStyle),
              std::string(expected[i].heading) + ":");
  }

  ASSERT_EQ(t.header.size(), 1u);
  EXPECT_EQ(t.header[0].kind, HeaderLineKind::Fields);
  EXPECT_EQ(t.header[0].gap, "    ");
  EXPECT_EQ(t.header[0].fields,
            (std::vector<HeaderField>{{"Patient", HeaderSlot::Patient, ": ", std::nullopt},
                                      {"Date of service", HeaderSlot::Date, ": ", std::nullopt}}));

  EXPECT_EQ(t.phrasing, defaultStyleProfile());
  EXPECT_EQ(t.phrasing.patientTerm, "Patient");
  EXPECT_EQ(t.phrasing.opener, "Patient reports");
  EXPECT_TRUE(t.phrasing.denies);

  // Only the range-of-motion and strength entries are set, so the built-in phrasings apply.
  const PhrasingProfile defaults = defaultPhrasingProfile();
  EXPECT_EQ(t.measureStyle.rom, defaults.rom);
  EXPECT_EQ(t.measureStyle.strength.pattern, "{Side} {muscle} {grade}/5");
  EXPECT_TRUE(t.measureStyle.exemplar.empty());
  EXPECT_TRUE(t.measureStyle.home.empty());
  EXPECT_TRUE(t.measureStyle.layout.empty());
  EXPECT_TRUE(t.measureStyle.inlineJoin.empty());
  EXPECT_TRUE(t.measureStyle.evidence.empty());

  // Building the default twice must give equal templates, so nothing in it depends on when it is
  // made.
  EXPECT_EQ(defaultTemplate(), t);  // always the same content
}

// The top-level key order is pinned. headingStyle leaves out "mark" when there is none, and a
// header field leaves out "constant" when none is set.
TEST(NoteTemplateJson, FieldsInTableOrder) {
  const Json json = noteTemplateToJson(defaultTemplate());
  EXPECT_EQ(keysOf(json),
            (std::vector<std::string>{"version", "createdAt", "learnedFrom", "headingStyle",
                                      "sections", "occasional", "header", "signoff", "dateFormat",
                                      "measureStyle", "phrasing", "warnings"}));
  EXPECT_EQ(json["headingStyle"].dump(),
            R"({"numbering":"none","case":"title","colon":true,"inline":false,"markdown":false})");
  EXPECT_EQ(json["sections"][1].dump(),
            R"({"key":"objective","heading":"Objective","role":"objective","order":0.25,)"
            R"("presence":1,"style":"prose","bullet":"-","medianWords":40,"medianSentences":3,)"
            R"("measuresFirst":true,"stock":[],"example":""})");
  EXPECT_EQ(json["header"].dump(),
            R"([{"kind":"fields","fields":[{"label":"Patient","slot":"patient","sep":": "},)"
            R"({"label":"Date of service","slot":"date","sep":": "}],"gap":"    "}])");
}

// Sets every optional part at once: Roman, upper-case, inline markdown headings with a double
// underline, and an extra bullet section with fractional order and presence and stock entries. It
// also adds an occasional section, a static letterhead, a field with a constant, a signoff with a
// {date} placeholder, measure-style overrides and phrasing learned from text.
NoteTemplate richTemplate() {
  NoteTemplate t = defaultTemplate();
  t.createdAt = "2026-08-11T09:30:00.250Z";
  t.learnedFrom = {{"a.docx", 240, 7}, {"b.pdf", 251, 6}};
  t.headingStyle = {HeadingNumbering::Roman,     HeadingCase::Upper, false, true, true,
                    HeadingMark::DoubleUnderline};
  TemplateSection history;
  history.key = "interval history";
  history.heading = "INTERVAL HISTORY";
  history.role = R::Subjective;
  history.order = 0.167;
  // Two thirds is not exact in binary, so the round trip must restore the very same double for the
  // equality check to hold.
  history.presence = 2.0 / 3.0;
  history.style = SectionStyle::Bullets;
  history.bullet = "•";
  history.medianWords = 32;
  history.medianSentences = 4;
  history.measuresFirst = true;
  history.stock = {{"Re-eval in {n} wks.", 1, 3, {"reeva", "wks"}, true},
                   {"Pt tolerated treatment well.", 0, 2, {"toler", "treat", "well"}, false}};
  history.example = "Pt reports less pain.\nSleep improved.";
  // Order 0.167 falls between Subjective at 0 and Objective at 0.25, so reading back sorted by
  // order leaves the section at index 1.
  t.sections.insert(t.sections.begin() + 1, history);
  t.occasional = {{"Goals", R::Goals}};
  HeaderLine letterhead;
  letterhead.kind = HeaderLineKind::Static;
  letterhead.text = "HOLLOWBROOK SPINE & SPORT CHIROPRACTIC";
  HeaderLine fields;
  fields.kind = HeaderLineKind::Fields;
  fields.fields = {{"Provider", HeaderSlot::Provider, ": ", std::string("Dr. Ada Fenwick, DC")},
                   {"Visit #", HeaderSlot::Visit, ": ", std::nullopt}};
  // No gap: stays absent, and four spaces are used when writing.
  t.header = {letterhead, fields};
  t.signoff = {"Electronically signed: Ada Fenwick, DC", "{date}"};
  t.dateFormat = "Mon D, YYYY";
  t.measureStyle = defaultPhrasingProfile();
  t.measureStyle.home.set("pain", "subjective");
  t.measureStyle.layout.set("objective", MeasureLayout::List);
  t.phrasing = learnStyleProfile("Pt reports pain 2x/wk. HEP given. HEP done. R upper trap.");
  t.warnings = {"Learned from 2 notes. Three gives a steadier read of your format."};
  return t;
}

// Reading the dumped text gives an equal template, and writing that again gives identical text.
// The absent gap and the missing constant are omitted, a static line writes only kind and text,
// and 0.167 is dumped as written.
TEST(NoteTemplateJson, ExactRoundTrip) {
  const NoteTemplate t = richTemplate();
  const Json json = noteTemplateToJson(t);
  const NoteTemplate back = noteTemplateFromJson(Json::parse(json.dump()));
  EXPECT_EQ(back, t);
  EXPECT_EQ(noteTemplateToJson(back).dump(), json.dump());
  EXPECT_FALSE(json["header"][1].contains("gap"));
  EXPECT_FALSE(json["header"][1]["fields"][1].contains("constant"));
  EXPECT_EQ(json["header"][1]["fields"][0]["constant"], "Dr. Ada Fenwick, DC");
  EXPECT_EQ(json["header"][0].dump(),
            R"({"kind":"static","text":"HOLLOWBROOK SPINE & SPORT CHIROPRACTIC"})");
  EXPECT_EQ(json["sections"][1]["order"].dump(), "0.167");

  const NoteTemplate plain = defaultTemplate();
  EXPECT_EQ(noteTemplateFromJson(noteTemplateToJson(plain)), plain);
}

// Null, an array or a string are read like an empty object: the default layout, with its warning
// removed.
TEST(NoteTemplateJson, MissingFieldsAreCompletedFromTheDefault) {
  const NoteTemplate defaults = defaultTemplate();

  // Nothing stored: the default layout, but without the default's "not yet taught" warning.
  for (const Json& stored : {Json::object(), Json(), Json::array(), Json("template")}) {
    NoteTemplate t = noteTemplateFromJson(stored);
    NoteTemplate expected = defaults;
    expected.warnings.clear();
    EXPECT_EQ(t, expected) << stored.dump();
  }

  const NoteTemplate t = noteTemplateFromJson(Json::parse(R"({
    "version": "one",
    "headingStyle": {"numbering": "arabic-dot", "colon": 0},
    "sections": [
      {"heading": "PLAN", "order": 1},
      {"key": "billing", "heading": "Billing codes", "role": "billing", "order": 0.5},
      {"heading": "Reason for visit", "role": "complaint", "order": 0, "stock": [{"text": "x"}, 3]}
    ],
    "header": [
      {"kind": "fields", "fields": []},
      {"fields": [{"label": "Patient"}]},
      {"text": "Clinic"}
    ],
    "measureStyle": 12,
    "phrasing": {"patientTerm": "Pt"}
  })"));
  // "version":"one" is not a number, so the default 1 is kept. "colon":0 is not a boolean, so the
  // colon stays on.
  EXPECT_EQ(t.version, 1);
  EXPECT_EQ(t.createdAt, defaults.createdAt);
  EXPECT_EQ(t.headingStyle, (HeadingStyle{HeadingNumbering::ArabicDot, HeadingCase::Title, true,
                                          false, false, HeadingMark::None}));
  // Sorting puts order 0, then 0.5, then 1.
  ASSERT_EQ(t.sections.size(), 3u);  // sorted by order
  // With no stored key the key comes from the heading, lower-cased.
  EXPECT_EQ(t.sections[0].key, "reason for visit");
  EXPECT_EQ(t.sections[0].role, R::Complaint);
  // The non-object stock entry 3 is skipped.
  ASSERT_EQ(t.sections[0].stock.size(), 1u);
  EXPECT_EQ(t.sections[0].stock[0].text, "x");
  EXPECT_EQ(t.sections[1].role, R::Other);  // an unknown role
  EXPECT_EQ(t.sections[1].key, "billing");
  const TemplateSection& plan = t.sections[2];
  EXPECT_EQ(plan.key, "plan");
  EXPECT_EQ(plan.role, R::Plan);  // from the heading when no role is stored
  EXPECT_EQ(plan.presence, 1);
  EXPECT_EQ(plan.style, SectionStyle::Prose);
  EXPECT_EQ(plan.bullet, "-");
  EXPECT_EQ(plan.medianWords, 40);
  EXPECT_EQ(plan.medianSentences, 3);

  // A fields line without fields is dropped; a line with fields is a fields line.
  ASSERT_EQ(t.header.size(), 2u);
  // The line with no kind has fields, so it is read as a fields line, and with no gap stored its
  // gap stays unset.
  EXPECT_EQ(t.header[0].kind, HeaderLineKind::Fields);
  EXPECT_EQ(t.header[0].fields,
            (std::vector<HeaderField>{{"Patient", HeaderSlot::Patient, ": ", std::nullopt}}));
  EXPECT_EQ(t.header[0].gap, std::nullopt);
  EXPECT_EQ(t.header[1].kind, HeaderLineKind::Static);
  EXPECT_EQ(t.header[1].text, "Clinic");

  // A measureStyle that is not an object keeps the default.
  EXPECT_EQ(t.measureStyle, defaults.measureStyle);
  EXPECT_EQ(t.phrasing.patientTerm, "Pt");
  // A partial phrasing object fills its missing fields from the default profile.
  EXPECT_EQ(t.phrasing.opener, "Patient reports");
  EXPECT_EQ(t.dateFormat, "MM/DD/YYYY");

  // An empty section list still gives sections to write into.
  EXPECT_EQ(noteTemplateFromJson(Json::parse(R"({"sections": []})")).sections, defaults.sections);
}

// Every value of the closed style sets is stored under its own name and read back to itself.
TEST(NoteTemplateJson, StyleSetsStoreTheirNames) {
  struct Case {
    void (*set)(NoteTemplate&);
    const char* pointer;
    const char* name;
  };
  const Case cases[] = {
      {[](NoteTemplate& t) { t.headingStyle.numbering = HeadingNumbering::None; },
       "/headingStyle/numbering", "none"},
      {[](NoteTemplate& t) { t.headingStyle.numbering = HeadingNumbering::ArabicDot; },
       "/headingStyle/numbering", "arabic-dot"},
      {[](NoteTemplate& t) { t.headingStyle.numbering = HeadingNumbering::ArabicParen; },
       "/headingStyle/numbering", "arabic-paren"},
      {[](NoteTemplate& t) { t.headingStyle.numbering = HeadingNumbering::Roman; },
       "/headingStyle/numbering", "roman"},
      {[](NoteTemplate& t) { t.headingStyle.numbering = HeadingNumbering::Letter; },
       "/headingStyle/numbering", "letter"},
      {[](NoteTemplate& t) { t.headingStyle.caseStyle = HeadingCase::Upper; }, "/headingStyle/case",
       "upper"},
      {[](NoteTemplate& t) { t.headingStyle.caseStyle = HeadingCase::Title; }, "/headingStyle/case",
       "title"},
      {[](NoteTemplate& t) { t.headingStyle.caseStyle = HeadingCase::Sentence; },
       "/headingStyle/case", "sentence"},
      {[](NoteTemplate& t) { t.headingStyle.mark = HeadingMark::Bold; }, "/headingStyle/mark",
       "bold"},
      {[](NoteTemplate& t) { t.headingStyle.mark = HeadingMark::Underline; }, "/headingStyle/mark",
       "underline"},
      {[](NoteTemplate& t) { t.headingStyle.mark = HeadingMark::DoubleUnderline; },
       "/headingStyle/mark", "double-underline"},
      {[](NoteTemplate& t) { t.sections[0].style = SectionStyle::Prose; }, "/sections/0/style",
       "prose"},
      {[](NoteTemplate& t) { t.sections[0].style = SectionStyle::Bullets; }, "/sections/0/style",
       "bullets"},
      {[](NoteTemplate& t) {
         // The default header is a fields line, so it is replaced to show a static line's stored
         // kind.
         t.header = {HeaderLine{HeaderLineKind::Static, "CLINIC", {}, std::nullopt}};
       },
       "/header/0/kind", "static"},
      {[](NoteTemplate& t) { t.header[0].kind = HeaderLineKind::Fields; }, "/header/0/kind",
       "fields"},
  };
  // Each case changes one value on a fresh default, then checks the name stored at the JSON
  // pointer and that reading it back gives the changed template.
  for (const Case& c : cases) {
    NoteTemplate t = defaultTemplate();
    c.set(t);
    const Json stored = noteTemplateToJson(t);
    EXPECT_EQ(stored.at(Json::json_pointer(c.pointer)), c.name) << c.pointer;
    EXPECT_EQ(noteTemplateFromJson(stored), t) << c.name;
  }
  // No mark is stored as no field at all.
  EXPECT_FALSE(noteTemplateToJson(defaultTemplate())["headingStyle"].contains("mark"));
}

// A stored name outside its set (a hand-edited template, or a later version's) is read the way
// the note would have been written with it: no numbering, the heading as learned, no mark,
// running prose, a fixed header line.
TEST(NoteTemplateJson, UnknownStyleNamesReadAsTheDefaults) {
  // "colon": false is a real boolean, so it is kept while the unknown names fall back.
  const NoteTemplate t = noteTemplateFromJson(Json::parse(R"({
    "headingStyle": {"numbering": "hebrew", "case": "camel", "mark": "wavy", "colon": false},
    "sections": [{"heading": "Plan", "style": "table", "order": 0}],
    "header": [{"kind": "banner", "text": "CLINIC", "fields": [{"label": "Patient"}]},
               {"kind": 3, "fields": [{"label": "Patient"}]}]
  })"));
  EXPECT_EQ(t.headingStyle, (HeadingStyle{HeadingNumbering::None, HeadingCase::Title, false, false,
                                          false, HeadingMark::None}));
  ASSERT_EQ(t.sections.size(), 1u);
  EXPECT_EQ(t.sections[0].style, SectionStyle::Prose);
  // No numbering and no colon, so index 1 adds nothing and the heading is written plain.
  EXPECT_EQ(renderHeading(t.sections[0], 1, t.headingStyle), "Plan");
  ASSERT_EQ(t.header.size(), 2u);
  // The line kind "banner" is not a known name, so the line is read as static text and its fields
  // are dropped.
  EXPECT_EQ(t.header[0], (HeaderLine{HeaderLineKind::Static, "CLINIC", {}, std::nullopt}));
  // A kind that is not a text is no name: the line's fields decide.
  EXPECT_EQ(t.header[1].kind, HeaderLineKind::Fields);
}

// Slot names round-trip, "dob" is written in lower case and "Patient" is not a slot name. The
// first six date formats are pinned in order. Day-first forms such as "DD/MM/YYYY" are also
// accepted, while "YY-DD-MM" is not.
TEST(TemplateNames, SlotsAndDateFormats) {
  for (HeaderSlot slot : {HeaderSlot::Patient, HeaderSlot::Dob, HeaderSlot::Date, HeaderSlot::Visit,
                          HeaderSlot::Provider, HeaderSlot::Other}) {
    EXPECT_EQ(headerSlotFromName(headerSlotName(slot)), slot);
  }
  EXPECT_EQ(headerSlotName(HeaderSlot::Dob), "dob");
  EXPECT_EQ(headerSlotFromName("Patient"), std::nullopt);
  const std::vector<std::string> firstSix(dateFormatNames().begin(), dateFormatNames().begin() + 6);
  EXPECT_EQ(firstSix, (std::vector<std::string>{"YYYY-MM-DD", "MM/DD/YYYY", "M/D/YYYY", "M/D/YY",
                                                "Month D, YYYY", "Mon D, YYYY"}));
  EXPECT_TRUE(isDateFormatName("Mon D, YYYY"));
  EXPECT_TRUE(isDateFormatName("DD/MM/YYYY"));
  EXPECT_FALSE(isDateFormatName("YY-DD-MM"));
}

}  // namespace
}  // namespace quillary
