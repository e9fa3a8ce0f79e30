#pragma once
// The stored and sent names of an enum's values, said once in a table.
//
//   enum class Fruit { Apple, Pear };
//   inline constexpr NameTable<Fruit, 2> kFruitNames{{{
//       {Fruit::Apple, "apple"},
//       {Fruit::Pear, "pear"},
//   }}};
//   kFruitNames.name(Fruit::Pear);      // "pear"
//   kFruitNames.fromName("apple");      // Fruit::Apple; none for a name not in the table
//   static_assert(kFruitNames.distinct());
//
// Names are matched exactly. A row type with more columns than `value` and `name` may be given
// (a display name, say) and is then found with `row`. Every value of the enum belongs in the
// table; a value outside it (only reachable by a cast) has an empty name.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace quillary {

template <class E>
struct NameRow {
  E value;
  std::string_view name;
};

template <class E, std::size_t N, class Row = NameRow<E>>
struct NameTable {
  std::array<Row, N> rows;

  // The row of `value`, or nullptr.
  constexpr const Row* row(E value) const {
    for (const Row& r : rows) {
      if (r.value == value) return &r;
    }
    return nullptr;
  }

  constexpr std::string_view name(E value) const {
    const Row* r = row(value);
    return r ? r->name : std::string_view();
  }

  constexpr std::optional<E> fromName(std::string_view name) const {
    for (const Row& r : rows) {
      if (r.name == name) return r.value;
    }
    return std::nullopt;
  }

  // No value and no name stands in two rows.
  constexpr bool distinct() const {
    for (std::size_t i = 0; i < N; ++i) {
      for (std::size_t j = i + 1; j < N; ++j) {
        if (rows[i].value == rows[j].value || rows[i].name == rows[j].name) return false;
      }
    }
    return true;
  }

  // The values in table order.
  constexpr std::array<E, N> values() const {
    std::array<E, N> out{};
    for (std::size_t i = 0; i < N; ++i) out[i] = rows[i].value;
    return out;
  }
};

}  // namespace quillary
