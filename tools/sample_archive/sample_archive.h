#pragma once
// The built-in sample archive: five past notes of Mara Quintrell (Word, PDF, text, and a second
// export of the last one) and three short notes of Owen Harrowgate named Last_First_date.
//
//   for (const samples::SampleFile& f : samples::sampleArchiveFiles()) write(dir / f.name,
//   f.bytes); write(dir / "index.json", samples::sampleArchiveIndex());
//
// The same bytes on every run, so the committed copies can be checked against the generator.

#include <string>
#include <vector>

#include "tools/sample_notes/sample_notes.h"

namespace quillary::samples {

// The eight files in the order of the index.
std::vector<SampleFile> sampleArchiveFiles();

// A JSON array of the file names, one per line, with a final line feed.
std::string sampleArchiveIndex();

}  // namespace quillary::samples
