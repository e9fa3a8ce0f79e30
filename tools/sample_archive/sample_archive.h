#pragma once
// The built-in sample archive: five past notes of Mara Quintrell (Word, PDF, text, and a second
// export of the last one) and three short notes of Owen Harrowgate named Last_First_date.
//
//   for (const samples::SampleFile& f : samples::sampleArchiveFiles()) write(dir / f.name,
//   f.bytes); write(dir / "index.json", samples::sampleArchiveIndex());
//
// The same bytes on every run, so the committed copies can be checked against the generator.
//
// Two more archives are written on demand, never shipped: a large one for measuring how the
// import screen reads (`generatedArchiveFiles(300)`), and one of files an import must survive.

#include <string>
#include <vector>

#include "tools/sample_notes/sample_notes.h"

namespace quillary::samples {

// The eight files in the order of the index.
std::vector<SampleFile> sampleArchiveFiles();

// A JSON array of the file names, one per line, with a final line feed.
std::string sampleArchiveIndex();

// `count` text notes of twelve patients over two years, named with a folder per year
// ("2025/..."), written the ways different offices write them: a "Patient:" header, a "Re:"
// line, or only a Last_First_date file name. The same notes for the same count.
std::vector<SampleFile> generatedArchiveFiles(int count);

// Files that each fail or are set aside on their own, beside two good notes: a damaged PDF, a
// password-protected PDF, a zip that is not a Word file, an empty file, a forty-page PDF, and a
// note whose name and text are full of markup. The protected PDF is encrypted afresh each time.
std::vector<SampleFile> troublesomeArchiveFiles();

}  // namespace quillary::samples
