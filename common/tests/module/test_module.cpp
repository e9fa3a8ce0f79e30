// A module for module_test.cpp: one table of this build's version and one of an older build.
#include "common/tests/module/test_module.h"

#include "common/module.h"

namespace {

int twice(int value) {
  return 2 * value;
}

}  // namespace

QUILLARY_MODULE_EXPORT const quillary::TestModule* quillary_test_module() {
  static const quillary::TestModule table{quillary::TestModule::kVersion, &twice};
  return &table;
}

QUILLARY_MODULE_EXPORT const quillary::TestModule* quillary_test_module_of_older_build() {
  static const quillary::TestModule table{quillary::TestModule::kVersion - 1, &twice};
  return &table;
}
