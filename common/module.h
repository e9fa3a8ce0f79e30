#pragma once
// Parts of the program that bring large libraries of their own (reading PDF files, the desktop
// keyring, the web server, the window) are modules: shared libraries opened on their first use,
// so that a command that never needs them never binds their libraries at start. A module is
// looked for only beside the executable and in ../lib/quillary/ from it, never on a path taken
// from the environment.
//
//   // the table both sides agree on (a header of the subsystem that owns the module):
//   struct PdfReaderModule {
//     static constexpr std::uint32_t kVersion = 1;
//     std::uint32_t version;
//     Outcome<Pages> (*extract)(std::string_view bytes);
//   };
//
//   // in the module:
//   QUILLARY_MODULE_EXPORT const PdfReaderModule* quillary_pdf_reader() {
//     static const PdfReaderModule table{PdfReaderModule::kVersion, &extract};
//     return &table;
//   }
//
//   // in the core:
//   static const Outcome<const PdfReaderModule*> reader =
//       loadModule<PdfReaderModule>("quillary-pdf-reader.so", "quillary_pdf_reader");
//   if (!reader) return Failure{reader.message()};
//   (*reader)->extract(bytes);

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/outcome.h"

#define QUILLARY_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace quillary {

// The folder of the running executable.
std::filesystem::path executableFolder();

// Where the module `fileName` of this executable is: the first of <executable's folder>/fileName
// and <executable's folder>/../lib/quillary/fileName that exists, else the second.
std::filesystem::path modulePath(const std::string& fileName);

// Opens the module (RTLD_NOW | RTLD_LOCAL; it stays open for the life of the process) and finds
// `entryPoint` in it. The failure names the file and the reason.
Outcome<void*> openModuleSymbol(const std::string& fileName, const char* entryPoint);

// Opens the module and calls its entry point, `const Table* entryPoint()`, checking that the
// table is of this build's version. Call it once and keep the outcome.
template <class Table>
Outcome<const Table*> loadModule(const std::string& fileName, const char* entryPoint) {
  Outcome<void*> symbol = openModuleSymbol(fileName, entryPoint);
  if (!symbol) return Failure{symbol.message()};
  const Table* table = reinterpret_cast<const Table* (*)()>(*symbol)();
  if (table == nullptr || table->version != Table::kVersion) {
    return Failure{"the module " + modulePath(fileName).string() +
                   " belongs to another build of Quillary"};
  }
  return table;
}

}  // namespace quillary
