#pragma once
// The zip and XML libraries are loaded only when a Word file is read: the conversion of a .docx
// to HTML lives in the module quillary-docx-reader.so (format/docx_reader/), which read_docx.cpp
// opens on first use through common/module.h and calls through this table.
//
//   static const Outcome<const DocxReaderModule*> reader =
//       loadModule<DocxReaderModule>(kDocxReaderModuleName, kDocxReaderEntryPoint);
//   Outcome<std::string> html = (*reader)->toHtml(bytes, limits, tooLargeMessage);

#include <cstdint>
#include <string>
#include <string_view>

#include "common/outcome.h"
#include "format/read_docx.h"

namespace quillary {

inline constexpr const char* kDocxReaderModuleName = "quillary-docx-reader.so";
inline constexpr const char* kDocxReaderEntryPoint = "quillary_docx_reader";

struct DocxReaderModule {
  static constexpr std::uint32_t kVersion = 1;
  std::uint32_t version;
  // The document as the HTML `htmlToSampleLines` reads, for a file within `limits.maxBytes`
  // that is no old .doc; `tooLarge` is the message for a part beyond `limits.maxPartBytes`.
  Outcome<std::string> (*toHtml)(std::string_view bytes, const DocxReadLimits& limits,
                                 const std::string& tooLarge);
};

}  // namespace quillary
