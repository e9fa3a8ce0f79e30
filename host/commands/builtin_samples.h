#pragma once
// The sample files built into the executable: the three sample notes the format screen teaches
// from, and the sample archive the import screen reads.
//
//   std::vector<NoteFile> notes = quillary::loadBuiltInSamples();
//   // "hollowbrook-note-1.docx", "hollowbrook-note-2.pdf", "hollowbrook-note-3.txt"
//   NoteFilesResult read = readNoteFiles(notes);
//
//   std::vector<ArchiveFile> archive = quillary::loadSampleArchive();  // in index.json's order
//   ArchiveReadResult parsed = readArchiveFiles(archive);
//
// The files are named without their folder, as if the user had chosen them one by one. A file
// missing from the table or damaged in it is a fault of the build, not of the user: it throws
// std::runtime_error naming the file.

#include <vector>

#include "continuity/archive.h"
#include "format/read_note.h"
#include "host/content/asset_table.h"

namespace quillary {

std::vector<NoteFile> loadBuiltInSamples(const AssetTable& table = builtinAssetTable());

std::vector<ArchiveFile> loadSampleArchive(const AssetTable& table = builtinAssetTable());

}  // namespace quillary
