#pragma once
// Sets environment variables for the length of a test and puts the old values back afterwards.
//
//   quillary::test_support::ScopedEnvironment env({{"HOME", "/home/u"}, {"XDG_DATA_HOME", {}}});
//
// A value of std::nullopt unsets the variable.

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace quillary::test_support {

class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const std::map<std::string, std::optional<std::string>>& values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
      apply(name, value);
    }
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) apply(name, value);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  static void apply(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace quillary::test_support
