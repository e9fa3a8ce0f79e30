#include "common/module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/tests/module/test_module.h"

namespace quillary {
namespace {

// The tests run from <build>/common/; the build keeps its modules in <build>/lib/quillary/, where
// the installed layout has them.
TEST(Module, OpensAModuleFromLibQuillaryAndCallsItsTable) {
  const std::filesystem::path path = modulePath(kTestModuleName);
  EXPECT_EQ(path, (executableFolder().parent_path() / "lib" / "quillary" / kTestModuleName));
  EXPECT_TRUE(std::filesystem::exists(path));

  const Outcome<const TestModule*> module =
      loadModule<TestModule>(kTestModuleName, "quillary_test_module");
  ASSERT_TRUE(module) << module.message();
  EXPECT_EQ((*module)->twice(21), 42);
  // Opened once: a second load gives the same table.
  EXPECT_EQ(loadModule<TestModule>(kTestModuleName, "quillary_test_module").value(), *module);
}

TEST(Module, FailuresNameTheFileAndTheReason) {
  const std::string folder = (executableFolder().parent_path() / "lib" / "quillary").string();
  struct Case {
    std::string fileName;
    const char* entryPoint;
    std::string message;  // the start of the failure's message
  };
  const std::vector<Case> cases = {
      {"quillary-absent.so", "quillary_absent",
       "cannot load the module " + folder + "/quillary-absent.so: "},
      {kTestModuleName, "quillary_no_such_entry",
       "the module " + folder + "/" + kTestModuleName +
           " lacks its entry point quillary_no_such_entry"},
      {kTestModuleName, "quillary_test_module_of_older_build",
       "the module " + folder + "/" + kTestModuleName + " belongs to another build of Quillary"},
  };
  for (const Case& c : cases) {
    const Outcome<const TestModule*> module = loadModule<TestModule>(c.fileName, c.entryPoint);
    ASSERT_FALSE(module) << c.entryPoint;
    EXPECT_EQ(module.message().substr(0, c.message.size()), c.message) << module.message();
  }
}

}  // namespace
}  // namespace quillary
