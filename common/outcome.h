#pragma once
// What an operation that can fail in an expected way gives back: its value, or a message for the
// person at the screen ("This PDF is damaged and cannot be read.").
//
//   Outcome<std::string> readNotes(const std::string& path) {
//     if (!exists(path)) return Failure{"The file is not there."};
//     return text;
//   }
//
//   Outcome<std::string> notes = readNotes(path);
//   if (!notes) return showAlert(notes.message());
//   use(*notes);
//
// `Outcome<void>` is an operation with nothing to give back but success or a message. A refusal
// because of a record's state is not an outcome but a `Refusal` (common/refusal.h); a database
// failure is a `DatabaseError`. Asking a failure for its value throws std::logic_error.

#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace quillary {

// Why an operation did not give its value, in words for the user. Converts to any Outcome.
struct Failure {
  std::string message;
};

template <class T>
class [[nodiscard]] Outcome {
  static_assert(!std::is_same_v<std::remove_cv_t<T>, Failure>, "an Outcome cannot carry a Failure");

 public:
  using value_type = T;

  Outcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Outcome(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return checked(); }
  const T& value() const& { return const_cast<Outcome*>(this)->checked(); }
  T&& value() && { return std::move(checked()); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // The value, or `fallback` for a failure.
  T valueOr(T fallback) const& { return ok() ? std::get<0>(state_) : std::move(fallback); }

  // Empty for a success.
  const std::string& message() const {
    static const std::string kNone;
    return ok() ? kNone : std::get<1>(state_).message;
  }

 private:
  T& checked() {
    if (!ok()) throw std::logic_error("no value: " + std::get<1>(state_).message);
    return std::get<0>(state_);
  }

  std::variant<T, Failure> state_;
};

template <>
class [[nodiscard]] Outcome<void> {
 public:
  using value_type = void;

  Outcome() = default;
  Outcome(Failure failure) : failed_(true), message_(std::move(failure.message)) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  // Empty for a success.
  const std::string& message() const { return message_; }

 private:
  bool failed_ = false;
  std::string message_;
};

}  // namespace quillary
