#pragma once
// The table of the module that module_test.cpp opens (test_module.cpp).
//
//   loadModule<TestModule>(kTestModuleName, "quillary_test_module").value()->twice(21);  // 42

#include <cstdint>

namespace quillary {

inline constexpr const char* kTestModuleName = "quillary-test-module.so";

struct TestModule {
  static constexpr std::uint32_t kVersion = 3;
  std::uint32_t version;
  int (*twice)(int value);
};

}  // namespace quillary
