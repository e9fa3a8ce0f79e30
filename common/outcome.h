#pragma once
// What an operation that can fail in an expected way returns: its value, or a message saying why
// not, written for the person who asked (a file that cannot be read, a folder that cannot be
// made). Refusals because of a record's state throw Refusal (common/refusal.h) instead, and
// database failures DatabaseError.
//
//   quillary::Outcome<std::string> readTitle(std::string_view bytes) {
//     if (bytes.empty()) return quillary::Failure{"The file is empty."};
//     return std::string("Daily Treatment Note");
//   }
//
//   auto title = readTitle(bytes);
//   if (!title) log(title.message());
//   else use(*title);

#include <string>
#include <utility>
#include <variant>

namespace quillary {

// Why an operation gave no value.
struct Failure {
  std::string message;
};

template <typename T>
class Outcome {
 public:
  Outcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
  Outcome(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; only when ok().
  const T& value() const& { return std::get<0>(state_); }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const T& operator*() const& { return value(); }
  T& operator*() & { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  const T* operator->() const { return &value(); }
  T* operator->() { return &value(); }

  // The message; empty when ok().
  const std::string& message() const {
    static const std::string none;
    return ok() ? none : std::get<1>(state_).message;
  }

 private:
  std::variant<T, Failure> state_;
};

}  // namespace quillary
