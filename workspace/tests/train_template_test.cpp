/*
 * Checks that training keeps a template learned from three sample notes and that the phrasing
 * preview follows it. The samples, a .docx, a .pdf and a .txt from the source tree's samples
 * folder, are read with readNoteFiles; trainTemplate must return what learnTemplate gives for them
 * and store it, with each sample's name and text, as the single "current" record, which a second
 * training overwrites whole.
 */
#include "workspace/train_template.h"

#include <gtest/gtest.h>

#include "common/clock.h"
#include "format/learn_template.h"
#include "format/read_note.h"
#include "records/record_types.h"
#include "records/template_record.h"
#include "records/testing/temp_dir.h"

namespace quillary {
namespace {

using test_support::readBytes;
using test_support::TempDir;

std::vector<ParsedNote> sampleNotes() {
  std::vector<NoteFile> files;
  for (const char* name :
       {"hollowbrook-note-1.docx", "hollowbrook-note-2.pdf", "hollowbrook-note-3.txt"}) {
    // Files are read in this order, so samples[1] below is the .pdf.
    files.push_back({name, readBytes(std::string(QUILLARY_SOURCE_DIR) + "/samples/" + name)});
  }
  NoteFilesResult read = readNoteFiles(files);
  EXPECT_TRUE(read.errors.empty());
  return read.notes;
}

TEST(TrainTemplate, StoresTheLearnedTemplateWithItsSamplesAndReplacesTheOld) {
  TempDir data;
  // Learning stamps the template with the time; a fixed clock makes two learnings comparable.
  setClockForTesting([] { return *parseIso("2026-07-06T14:03:22.123Z"); });
  WorkspaceDb db = WorkspaceDb::open(data.path(), "w_train");
  // Before any training the default template is reported as not learned.
  EXPECT_FALSE(currentTemplate(db).learned);
  EXPECT_EQ(currentTemplate(db).noteTemplate, defaultTemplate());

  const std::vector<ParsedNote> notes = sampleNotes();
  ASSERT_EQ(notes.size(), 3u);
  const NoteTemplate learned = trainTemplate(db, notes);
  EXPECT_EQ(learned, learnTemplate(notes));

  const TemplateRecord stored = TemplateRecord::fromJson(*db.get(kTemplatesStore, "current"));
  EXPECT_EQ(stored.noteTemplate, learned);
  ASSERT_EQ(stored.samples.size(), 3u);
  EXPECT_EQ(stored.samples[1].name, "hollowbrook-note-2.pdf");
  // A sample's stored text is its parsed lines joined by linesToText.
  EXPECT_EQ(stored.samples[0].text, linesToText(notes[0].lines));
  EXPECT_TRUE(currentTemplate(db).learned);
  EXPECT_EQ(currentTemplate(db).noteTemplate, learned);

  // Teaching again with one note replaces the record whole.
  trainTemplate(db, {notes[2]});
  const TemplateRecord again = TemplateRecord::fromJson(*db.get(kTemplatesStore, "current"));
  ASSERT_EQ(again.samples.size(), 1u);
  EXPECT_EQ(again.samples[0].name, "hollowbrook-note-3.txt");
  // Still one record: replacing the "current" key adds none.
  EXPECT_EQ(db.all(kTemplatesStore).size(), 1u);
  db.close();
  setClockForTesting(nullptr);
}

TEST(TrainTemplate, ThePreviewWritesFiveValuesInTheFormatInUse) {
  TempDir data;
  WorkspaceDb db = WorkspaceDb::open(data.path(), "w_preview");
  // The same five values, written first in the default template's style, then after training in
  // the style learned from the samples.
  EXPECT_EQ(phrasingPreview(db),
            (std::vector<std::string>{"Cervical flexion 40°", "Cervical left rotation 60°",
                                      "Pain 6/10", "BP 128/82 mmHg", "Right grip 4+/5"}));
  trainTemplate(db, sampleNotes());
  EXPECT_EQ(phrasingPreview(db),
            (std::vector<std::string>{"C-flex: 40 deg", "C-rot (L): 60 deg", "Pain: 6/10",
                                      "BP 128/82 mmHg", "Grip (R): 4+/5"}));
  db.close();
}

}  // namespace
}  // namespace quillary
