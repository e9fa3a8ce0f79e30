/*
 * Tests Outcome, which holds either a value or a Failure message. ok and the bool conversion tell
 * the two apart, and valueOr gives a fallback. Asking a failure for its value throws
 * std::logic_error carrying the message. Outcome<void> carries only success or a message.
 */
#include "common/outcome.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace quillary {
namespace {

Outcome<int> half(int n) {
  // Both a Failure and a plain int convert into the Outcome<int> that is returned.
  if (n % 2 != 0) return Failure{"an odd number has no whole half"};
  return n / 2;
}

TEST(Outcome, CarriesTheValueOrTheMessage) {
  Outcome<int> even = half(8);
  ASSERT_TRUE(even.ok());
  EXPECT_TRUE(static_cast<bool>(even));
  EXPECT_EQ(*even, 4);
  // A success has an empty message.
  EXPECT_EQ(even.message(), "");

  Outcome<int> odd = half(7);
  EXPECT_FALSE(odd.ok());
  EXPECT_FALSE(static_cast<bool>(odd));
  EXPECT_EQ(odd.message(), "an odd number has no whole half");
  EXPECT_EQ(odd.valueOr(-1), -1);
  EXPECT_EQ(even.valueOr(-1), 4);
}

TEST(Outcome, AskingAFailureForItsValueThrows) {
  Outcome<std::string> failed = Failure{"The disk is full."};
  try {
    (void)failed.value();
    FAIL() << "a failure gave a value";
  } catch (const std::logic_error& error) {
    EXPECT_NE(std::string(error.what()).find("The disk is full."), std::string::npos);
  }
  // Access through the arrow operator and through an rvalue value() throws as well.
  EXPECT_THROW((void)failed->size(), std::logic_error);
  EXPECT_THROW((void)std::move(failed).value(), std::logic_error);
}

TEST(Outcome, AValueThatCanOnlyMoveIsMovedOut) {
  Outcome<std::unique_ptr<int>> made = std::make_unique<int>(5);
  // Moving out of an rvalue Outcome hands over the unique_ptr, which cannot be copied.
  std::unique_ptr<int> taken = std::move(made).value();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, 5);
}

TEST(Outcome, VoidIsSuccessOrAMessage) {
  // A default-constructed Outcome<void> is a success.
  Outcome<void> done;
  EXPECT_TRUE(done.ok());
  EXPECT_EQ(done.message(), "");
  Outcome<void> failed = Failure{"The folder could not be made."};
  EXPECT_FALSE(failed);
  EXPECT_EQ(failed.message(), "The folder could not be made.");
}

}  // namespace
}  // namespace quillary
