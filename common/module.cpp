// Finding and opening the program's modules.
#include "common/module.h"

#include <dlfcn.h>

#include <stdexcept>
#include <system_error>

namespace quillary {

std::filesystem::path executableFolder() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw std::runtime_error("cannot find where the quillary executable is");
  return self.parent_path();
}

std::filesystem::path modulePath(const std::string& fileName) {
  const std::filesystem::path folder = executableFolder();
  const std::filesystem::path beside = folder / fileName;
  std::error_code error;
  if (std::filesystem::exists(beside, error)) return beside;
  return (folder / ".." / "lib" / "quillary" / fileName).lexically_normal();
}

Outcome<void*> openModuleSymbol(const std::string& fileName, const char* entryPoint) {
  std::filesystem::path path;
  try {
    path = modulePath(fileName);
  } catch (const std::runtime_error& error) {
    return Failure{error.what()};
  }
  // Never unloaded: the libraries a module brings keep threads and handlers of their own.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // The loader's reason opens with the path, said once here.
    const char* error = dlerror();
    std::string reason = error != nullptr ? error : "unknown failure";
    if (reason.starts_with(path.string() + ": ")) reason.erase(0, path.string().size() + 2);
    return Failure{"cannot load the module " + path.string() + ": " + reason};
  }
  void* symbol = dlsym(handle, entryPoint);
  if (symbol == nullptr) {
    return Failure{"the module " + path.string() + " lacks its entry point " + entryPoint};
  }
  return symbol;
}

}  // namespace quillary
