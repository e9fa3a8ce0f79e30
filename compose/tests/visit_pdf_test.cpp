/*
 * Renders visit notes to PDF, reads them back through Poppler, and checks layout, text content,
 * plan placement, local-time finalized lines, page breaks and the JSON form of a visit. Each PDF
 * test gets bytes from visitPdf or renderNotePdf and passes them to readBack. It then inspects
 * either the text of each page or its word boxes with their positions and fonts. Positions are in
 * points measured down from the top of a 792-point page, so a word whose top lies below 748 counts
 * as footer. The LocalZone fixture saves TZ before the tests that change the process time zone and
 * restores it afterwards.
 */
#include "compose/visit_pdf.h"

#include <gtest/gtest.h>
#include <poppler-document.h>
#include <poppler-page.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "compose/note_text.h"
#include "language/extract.h"

namespace quillary {
namespace {

// One word as Poppler reports it, with its left edge, vertical extent, font name and point size;
// tests find boxes by their exact word text.
struct Box {
  std::string text;
  double x = 0;
  double top = 0;     // from the top of the page, as Poppler measures
  double bottom = 0;  // from the top of the page
  std::string font;
  double size = 0;
};

// Holds parallel results per page: text[i] is the whole text of page i and boxes[i] holds its word
// boxes.
struct PdfPages {
  std::vector<std::string> text;
  std::vector<std::vector<Box>> boxes;
};

// Loads the bytes with Poppler and collects the text and word boxes of every page in page order;
// if Poppler cannot load them, both vectors come back empty, so the size assertions in the tests
// fail.
PdfPages readBack(const std::string& bytes) {
  PdfPages out;
  std::unique_ptr<poppler::document> doc(
      poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
  if (!doc) return out;
  for (int i = 0; i < doc->pages(); ++i) {
    std::unique_ptr<poppler::page> page(doc->create_page(i));
    // to_utf8 yields a byte vector, which is copied into a std::string here and again for each
    // word.
    const auto utf8 = page->text().to_utf8();
    out.text.emplace_back(utf8.begin(), utf8.end());
    std::vector<Box> boxes;
    // Asks Poppler to include font data in each box, which the font-name and font-size checks
    // depend on.
    for (const poppler::text_box& box : page->text_list(poppler::page::text_list_include_font)) {
      const auto word = box.text().to_utf8();
      boxes.push_back({std::string(word.begin(), word.end()), box.bbox().x(), box.bbox().top(),
                       box.bbox().bottom(), box.get_font_name(), box.get_font_size()});
    }
    out.boxes.push_back(std::move(boxes));
  }
  return out;
}

// Returns the first box whose text equals the word exactly, or null; punctuation is part of a
// word, so "Patient:" must be searched with its colon.
const Box* findBox(const std::vector<Box>& boxes, const std::string& text) {
  for (const Box& b : boxes) {
    if (b.text == text) return &b;
  }
  return nullptr;
}

// Builds a visit with three sections: an ordinary one, one whose body is only whitespace, and one
// that mixes arrows, a degree sign, Greek and Chinese, to exercise blank-section dropping and
// character handling. The trailing number of each section is what the JSON test reads back as
// typicalWords.
Visit sampleVisit() {
  Visit v;
  v.id = "v_1";
  v.patientId = "p_1";
  v.date = "2026-09-21";
  v.header = {"HOLLOWBROOK SPINE", "Patient: Jonah Whitlock    DOB: 05/09/1975"};
  v.sections = {
      {"reason",
       "1. REASON FOR VISIT:",
       SectionRole::Complaint,
       "Follow-up for neck pain.",
       {},
       {},
       10},
      {"empty", "2. EMPTYSECTION:", SectionRole::Subjective, "  \n ", {}, {}, 30},
      {"objective",
       "3. OBJECTIVE FINDINGS:",
       SectionRole::Objective,
       "- ROM \u2191 10\u00b0 \u2192 50\u00b0\n- \u0394\u03b9\u03ac \u4e2d\u6587 words",
       {},
       {},
       26},
  };
  v.signoff = {"Electronically signed: Ada Fenwick, DC", "09/21/2026"};
  return v;
}

// Builds a patient whose id matches the visit's patientId; its name is what the footer shows.
Patient jonahPatient() {
  Patient p;
  p.id = "p_1";
  p.name = "Jonah Whitlock";
  p.dob = "1975-05-09";
  return p;
}

// Renders the sample visit, which fits on one page, and checks fonts, sizes and positions of
// chosen words.
TEST(VisitPdf, LayoutPositionsAndFonts) {
  const PdfPages pdf = readBack(visitPdf(sampleVisit(), jonahPatient(), defaultTemplate(), false));
  ASSERT_EQ(pdf.boxes.size(), 1u);
  const auto& boxes = pdf.boxes[0];
  // Header: first line Times-Bold 14 at the left margin, just below y 728 (64 from the top).
  const Box* first = findBox(boxes, "HOLLOWBROOK");
  ASSERT_NE(first, nullptr);
  EXPECT_NEAR(first->x, 64, 0.5);
  // The first header line must not start above 64 points from the top, and its bottom must stay
  // within one 14-point line plus 4 points below that.
  EXPECT_GE(first->top, 64 - 0.5);
  EXPECT_LE(first->bottom, 64 + 14 + 4);
  EXPECT_EQ(first->font.find("Times-Bold") != std::string::npos, true) << first->font;
  EXPECT_NEAR(first->size, 14, 0.01);
  const Box* patient = findBox(boxes, "Patient:");
  ASSERT_NE(patient, nullptr);
  EXPECT_NEAR(patient->x, 64, 0.5);
  EXPECT_NEAR(patient->size, 11, 0.01);
  EXPECT_NE(patient->font.find("Times-Roman"), std::string::npos) << patient->font;
  // The second header line sits one line (14 + 4) lower than the first.
  EXPECT_NEAR(patient->bottom - first->bottom, 11 + 4, 1.5);
  // Headings in Times-Bold 11.5, bodies in Times-Roman 11, at the margin.
  const Box* heading = findBox(boxes, "REASON");
  ASSERT_NE(heading, nullptr);
  EXPECT_NE(heading->font.find("Times-Bold"), std::string::npos);
  EXPECT_NEAR(heading->size, 11.5, 0.01);
  const Box* body = findBox(boxes, "Follow-up");
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(body->x, 64, 0.5);
  EXPECT_NE(body->font.find("Times-Roman"), std::string::npos);
  EXPECT_NEAR(body->size, 11, 0.01);
  // The body's top lies below the heading's bottom, so the body is set under its heading and not
  // beside it.
  EXPECT_GT(body->top, heading->bottom - 0.5);
  // Footer in Helvetica 8 near the foot; the page text ends at the right margin.
  const Box* powered = findBox(boxes, "Orvane");
  ASSERT_NE(powered, nullptr);
  EXPECT_NE(powered->font.find("Helvetica"), std::string::npos);
  EXPECT_NEAR(powered->size, 8, 0.01);
  // A top below 748 (792 minus 44) puts the footer word in the bottom margin band.
  EXPECT_GT(powered->top, 792 - 44);
}

// Compares the plain-text form of the note with the PDF text of the same visit, so each difference
// between the two forms is checked from both sides.
TEST(VisitPdf, TextsOfTheVisit) {
  const Visit visit = sampleVisit();
  const std::string text = noteToText(visit, false);
  const PdfPages pdf = readBack(visitPdf(visit, jonahPatient(), defaultTemplate(), true));
  ASSERT_EQ(pdf.text.size(), 1u);
  const std::string& page = pdf.text[0];
  // Blank sections are left out of both forms.
  EXPECT_EQ(text.find("EMPTYSECTION"), std::string::npos);
  EXPECT_EQ(page.find("EMPTYSECTION"), std::string::npos);
  // Arrows in plain forms; Greek and Chinese gone from the PDF but kept in the text.
  EXPECT_NE(page.find("ROM up 10\u00b0 -> 50\u00b0"), std::string::npos) << page;
  EXPECT_EQ(page.find("\u0394"), std::string::npos);
  EXPECT_EQ(page.find("\u4e2d"), std::string::npos);
  EXPECT_NE(page.find("words"), std::string::npos);
  // The plain text keeps every dictated character, including Greek, Chinese and the arrows.
  EXPECT_NE(text.find("\u0394\u03b9\u03ac \u4e2d\u6587 words"), std::string::npos);
  EXPECT_NE(text.find("ROM \u2191 10\u00b0 \u2192 50\u00b0"), std::string::npos);
  // Header fields spaced by four spaces print with one.
  EXPECT_NE(page.find("Patient: Jonah Whitlock DOB: 05/09/1975"), std::string::npos);
  // Footer and the draft closing line.
  EXPECT_NE(page.find("Jonah Whitlock \u00b7 09/21/2026 \u00b7 Synthetic records \u00b7 Quillary"),
            std::string::npos);
  // A visit that is not finalized closes with the draft line, and no finalized line appears.
  EXPECT_NE(page.find("Draft \u2014 not finalized"), std::string::npos) << page;
  EXPECT_EQ(page.find("Finalized"), std::string::npos);
}

// Checks that a draft plan is left out, and that an approved plan is printed after the sign-off.
TEST(VisitPdf, PlanOnlyWhenApprovedAndAfterTheSignoff) {
  Visit visit = sampleVisit();
  visit.plan = VisitPlan{{"Continue care 2x/wk."},
                         {"Pain improving"},
                         "Continue care 2x/wk.\nRecheck grip strength.",
                         PlanStatus::Draft,
                         "2026-09-21T15:00:00.000Z",
                         std::nullopt};
  // With the plan still in draft, neither its title nor its text reaches the page.
  std::string page = readBack(visitPdf(visit, jonahPatient(), defaultTemplate(), false)).text[0];
  EXPECT_EQ(page.find("Plan for next visit"), std::string::npos);
  EXPECT_EQ(page.find("Recheck grip"), std::string::npos);

  visit.plan->status = PlanStatus::Approved;
  visit.plan->approvedAt = "2026-09-21T15:05:00.000Z";
  // visitPdfInput exposes the intermediate input: the approved plan becomes one appendix block
  // whose lines are the plan text split at its newline.
  NotePdfInput input = visitPdfInput(visit, jonahPatient(), defaultTemplate(), false);
  ASSERT_EQ(input.appendix.size(), 1u);
  EXPECT_EQ(input.appendix[0].lines,
            (std::vector<std::string>{"Continue care 2x/wk.", "Recheck grip strength."}));
  page = readBack(visitPdf(visit, jonahPatient(), defaultTemplate(), false)).text[0];
  const std::size_t signoff = page.find("Electronically signed");
  const std::size_t plan = page.find("Plan for next visit (approved)");
  ASSERT_NE(plan, std::string::npos);
  // The approved plan must come after the sign-off in the page text, and its own lines must come
  // after its title.
  EXPECT_LT(signoff, plan);
  EXPECT_LT(plan, page.find("Recheck grip strength."));
}

// Saves TZ, or the fact that it was unset, before each test and puts it back afterwards, so zones
// set through use do not leak into later tests in the same process.
class LocalZone : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    saved_ = tz ? std::optional<std::string>(tz) : std::nullopt;
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // tzset makes the C library read TZ again; without it, local-time conversions would keep the
    // previous zone.
    tzset();
  }
  // Sets the process time zone from a POSIX TZ string and applies it at once.
  static void use(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }
  std::optional<std::string> saved_;
};

// Local times print as month/day/year and a 12-hour clock without a leading zero, so 14:03 becomes
// 2:03 PM and 00:09 becomes 12:09 AM; text that does not parse comes back unchanged.
TEST_F(LocalZone, FinalizedLineInTheMachinesTimeZone) {
  use("UTC0");
  const std::pair<const char*, const char*> cases[] = {
      {"2026-07-06T14:03:22.123Z", "7/6/2026, 2:03 PM"},
      {"2026-07-06T00:09:00.000Z", "7/6/2026, 12:09 AM"},
      {"2026-12-31T12:00:00.000Z", "12/31/2026, 12:00 PM"},
      {"not a time", "not a time"},
  };
  for (const auto& [iso, expected] : cases) EXPECT_EQ(localDateTimeText(iso), expected) << iso;
  use("EST5EDT,M3.2.0,M11.1.0");
  // Under the Eastern rule with daylight time in July, 02:03 UTC is 22:03 on the previous day, so
  // both the date and the hour roll back.
  EXPECT_EQ(localDateTimeText("2026-07-06T02:03:00.000Z"), "7/5/2026, 10:03 PM");

  use("UTC0");
  Visit visit = sampleVisit();
  visit.status = VisitStatus::Finalized;
  visit.finalizedAt = "2026-07-06T14:03:22.123Z";
  visit.finalizedHash = "0123456789abcdef";
  const NotePdfInput input = visitPdfInput(visit, jonahPatient(), defaultTemplate(), false);
  // The finalized line joins the local time and the stored hash with a middle dot.
  EXPECT_EQ(input.finalizedLine,
            "Finalized 7/6/2026, 2:03 PM \u00b7 content fingerprint 0123456789abcdef");
  // The left part of the footer joins the patient's name with the visit date, turned from
  // year-month-day into month/day/year.
  EXPECT_EQ(input.footLeft, "Jonah Whitlock \u00b7 09/21/2026");
}

TEST(RenderNotePdf, HeadingNeverAloneAtTheFootOfAPage) {
  // Body lengths sweep the position of the last heading across the foot of page one, with one
  // and with two sections before it (two sections of 37 lines in all leave exactly 30.5 points
  // above the limit: room for the heading, not for its first line).
  for (int lines = 20; lines <= 48; ++lines) {
    for (bool split : {false, true}) {
      NotePdfInput input;
      std::string body;
      // Numbering the lines gives every body line its own text.
      for (int i = 0; i < lines; ++i) body += "Body line " + std::to_string(i) + ".\n";
      if (split) {
        input.sections = {{"FIRSTHEAD:", "One line."},
                          {"MIDHEAD:", body},
                          {"SECONDHEAD:", "Closing text of the note."}};
      } else {
        input.sections = {{"FIRSTHEAD:", body}, {"SECONDHEAD:", "Closing text of the note."}};
      }
      const PdfPages pdf = readBack(renderNotePdf(input));
      for (const auto& boxes : pdf.boxes) {
        const Box* lowest = nullptr;
        for (const Box& b : boxes) {
          if (b.top > 792 - 44) continue;  // the footer
          // Keeps the box lowest on the page above the footer band; if that box is the closing
          // heading, the heading was left at the foot without its body.
          if (lowest == nullptr || b.top > lowest->top) lowest = &b;
        }
        ASSERT_NE(lowest, nullptr);
        EXPECT_NE(lowest->text, "SECONDHEAD:") << lines << " body lines, split " << split;
      }
    }
  }
}

// Checks that toJson writes keys in a fixed order, that fromJson reverses it, and that optional
// fields appear only when set, after the thirteen keys that are always written.
TEST(VisitRecord, JsonRoundTripAndFieldOrder) {
  Visit visit = sampleVisit();
  visit.measures = extractMeasurements("BP 132/84, pain 6/10, cervical flexion 35 degrees");
  for (Measurement& m : visit.measures) m.start = m.end = 0;
  visit.createdAt = "2026-09-21T14:00:00.000Z";
  visit.updatedAt = "2026-09-21T14:10:00.000Z";
  Json json = visit.toJson();
  std::vector<std::string> keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "patientId", "date", "visitNumber", "status",
                                            "source", "transcript", "header", "sections", "signoff",
                                            "measures", "createdAt", "updatedAt"}));
  EXPECT_EQ(Visit::fromJson(json), visit);
  // A cycle of dump, parse, load and dump gives identical text, so the serialized form is stable.
  EXPECT_EQ(Visit::fromJson(Json::parse(json.dump())).toJson().dump(), json.dump());
  std::vector<std::string> sectionKeys;
  for (const auto& item : json["sections"][0].items()) sectionKeys.push_back(item.key());
  EXPECT_EQ(sectionKeys, (std::vector<std::string>{"key", "heading", "role", "body", "fromFormat",
                                                   "standardWording", "typicalWords"}));
  // typicalWords is written as a bare number, not as a string.
  EXPECT_EQ(json["sections"][0]["typicalWords"].dump(), "10");
  EXPECT_EQ(json["measures"][0], measurementToJson(visit.measures[0]));

  visit.status = VisitStatus::Finalized;
  visit.audioId = "f_1";
  visit.finalizedAt = "2026-09-21T15:00:00.000Z";
  visit.finalizedHash = "0123456789abcdef";
  visit.plan =
      VisitPlan{{"a"}, {"b"}, "a", PlanStatus::Draft, "2026-09-21T15:00:00.000Z", std::nullopt};
  visit.file = "archive/note.txt";
  visit.importHash = "fedcba9876543210";
  json = visit.toJson();
  keys.clear();
  for (const auto& item : json.items()) keys.push_back(item.key());
  // Once set, the optional fields follow the thirteen fixed keys in exactly this order.
  EXPECT_EQ(std::vector<std::string>(keys.begin() + 13, keys.end()),
            (std::vector<std::string>{"audioId", "finalizedAt", "finalizedHash", "plan", "file",
                                      "importHash"}));
  // An unset approvedAt is left out, not written as null.
  EXPECT_FALSE(json["plan"].contains("approvedAt"));
  EXPECT_EQ(Visit::fromJson(json), visit);
  visit.plan->status = PlanStatus::Approved;
  visit.plan->approvedAt = "2026-09-22T09:00:00.000Z";
  EXPECT_EQ(Visit::fromJson(Json::parse(visit.toJson().dump())), visit);
  // A field of the wrong type makes fromJson throw the JSON library's exception; it does not fall
  // back to a default.
  EXPECT_THROW(Visit::fromJson(Json{{"visitNumber", "one"}}), Json::exception);
}

}  // namespace
}  // namespace quillary
