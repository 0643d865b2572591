#pragma once
// The one generic reader of every record with a field table (field_table.h): from JSON text, with the fields that
// come in their order read on a fast path, and from an already parsed value. `json::read` and `json::from_value`
// (record.h) start here.
#include "core/json/field_table.h"
#include "core/json/named.h"
#include "core/json/reader.h"
#include "core/json/value.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorvella::json::detail {

std::string length_text(std::string_view name, std::size_t fields);
std::string missing_field_text(std::string_view key);
std::string length_error_text(std::size_t position, std::string_view expecting);
std::string found_text(const Value& v);

template <class M> bool read_kind(Reader& r, M& out);
template <class M> bool from_kind(const Value& v, M& out, std::string& error);

// The per-record tables the generic code runs on: keys, and one function per field for reading from a parsed value
// and for settling a missing field.
template <class R> struct Table {
  static constexpr std::size_t count = field_count<R>;
  static_assert(count <= 64, "the seen-field mask holds 64 fields");
  using FromFn = bool (*)(const Value&, R&, std::string&);
  using SettleFn = bool (*)(R&, bool);

  template <std::size_t I> static bool from_one(const Value& v, R& out, std::string& error) {
    return from_kind(v, out.*(std::get<I>(Record<R>::fields).member), error);
  }
  // A missing field takes its fallback; a missing key of an optional field leaves it absent (its
  // array element is still needed). False when the field cannot be left out.
  template <std::size_t I> static bool settle_one(R& out, bool key_missing) {
    const auto& f = std::get<I>(Record<R>::fields);
    using M = std::remove_cvref_t<decltype(out.*(f.member))>;
    if constexpr (std::remove_cvref_t<decltype(f)>::has_fallback) {
      out.*(f.member) = fallback_value<M>(f.fallback);
      return true;
    } else if constexpr (is_optional<M>::value) {
      (out.*(f.member)).reset();
      return key_missing;
    } else {
      return false;
    }
  }

  template <std::size_t... I> static Table make(std::index_sequence<I...>) {
    return Table{{std::get<I>(Record<R>::fields).key...},
                 {&from_one<I>...},
                 {&settle_one<I>...},
                 "struct " + std::string(Record<R>::name),
                 length_text(Record<R>::name, count)};
  }
  static const Table& get() {
    static const Table table = make(std::make_index_sequence<count>{});
    return table;
  }

  // Fields usually come in declaration order, so the search starts after the last match.
  std::size_t find(std::string_view key, std::size_t hint) const {
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t i = hint + k < count ? hint + k : hint + k - count;
      if (keys[i] == key)
        return i;
    }
    return count;
  }

  std::array<std::string_view, count> keys;
  std::array<FromFn, count> from;
  std::array<SettleFn, count> settle;
  std::string expecting;        // "struct Station"
  std::string expecting_length; // "struct Station with 15 elements"
};

template <class R, std::size_t I> bool read_field(Reader& r, R& out) {
  return read_kind(r, out.*(std::get<I>(Record<R>::fields).member));
}

// Reads field i, with the reader of each field chosen at compile time.
template <class R, std::size_t... I> bool read_field_at(Reader& r, R& out, std::size_t i, std::index_sequence<I...>) {
  bool ok = false;
  static_cast<void>(((i == I && (ok = read_field<R, I>(r, out), true)) || ...));
  return ok;
}

// What the records of one list have between their values, learned from the first ones read (see Gap).
template <class R> struct Gaps {
  Gap element;                              // the comma and brace before the next record
  std::array<Gap, field_count<R>> member{}; // before each field's value, when the fields come in their order
  Gap close;                                // from the last value to the record's closing brace
};

// The fields that come in their order, each right after the stretch learned before it: how many were read; false
// when a value fails.
template <class R, std::size_t... I>
bool read_fields_in_order(Reader& r, R& out, Gaps<R>& gaps, std::size_t& done, std::index_sequence<I...>) {
  bool ok = true;
  static_cast<void>(
      ((r.take_gap(gaps.member[I]) && (read_field<R, I>(r, out) ? (++done, true) : (ok = false))) && ...));
  return ok;
}

// The record after its opening bracket; `gaps` (of the list the record is in) may be null.
template <class R> bool read_record_rest(Reader& r, R& out, bool is_array, Gaps<R>* gaps) {
  const auto& t = Table<R>::get();
  constexpr std::size_t n = Table<R>::count;
  constexpr auto indices = std::make_index_sequence<n>{};
  bool first = true;
  if (is_array) {
    for (std::size_t i = 0; i < n; ++i) {
      const auto next = r.next_element(first);
      if (next == Reader::Next::failed)
        return false;
      if (next == Reader::Next::end) {
        for (std::size_t j = i; j < n; ++j)
          if (!t.settle[j](out, false))
            return r.fail_length(j, t.expecting_length);
        break;
      }
      if (!read_field_at(r, out, i, indices))
        return false;
    }
    return r.end_list();
  }
  constexpr std::uint64_t all = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
  std::uint64_t seen = 0;
  std::size_t hint = 0;
  if (gaps != nullptr) {
    std::size_t done = 0;
    if (!read_fields_in_order(r, out, *gaps, done, indices))
      return false;
    if (done == n && r.take_gap(gaps->close)) {
      r.leave();
      return true;
    }
    // The rest as the general path reads it, from the same state.
    seen = done == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << done) - 1;
    hint = done;
    first = done == 0;
  }
  const unsigned char* close_mark = nullptr;
  for (;;) {
    const unsigned char* mark = r.position();
    const bool was_first = first;
    std::string_view key;
    const auto next = r.next_key(first, key, hint < n ? t.keys[hint] : std::string_view());
    if (next == Reader::Next::failed)
      return false;
    if (next == Reader::Next::end) {
      close_mark = mark;
      break;
    }
    // The key the field order predicts comes back as the table's own text.
    const std::size_t i = hint < n && key.data() == t.keys[hint].data() ? hint : t.find(key, hint);
    if (i == n) {
      if (!r.colon() || !r.skip_value())
        return false;
      continue;
    }
    if (seen & (std::uint64_t{1} << i))
      return r.fail_duplicate(key);
    seen |= std::uint64_t{1} << i;
    hint = i + 1;
    if (!r.colon())
      return false;
    // The stretch before the first field follows the brace; before any other, a value and its comma.
    if (gaps != nullptr && was_first == (i == 0))
      r.learn_gap(gaps->member[i], mark, true);
    if (!read_field_at(r, out, i, indices))
      return false;
  }
  if (seen != all)
    for (std::size_t j = 0; j < n; ++j)
      if (!(seen & (std::uint64_t{1} << j)) && !t.settle[j](out, true))
        return r.fail_missing(t.keys[j]);
  if (!r.end_object())
    return false;
  if (gaps != nullptr)
    r.learn_gap(gaps->close, close_mark, false);
  return true;
}

template <class R> bool read_record(Reader& r, R& out) {
  bool is_array = false;
  if (!r.begin_record(Table<R>::get().expecting, is_array))
    return false;
  return read_record_rest<R>(r, out, is_array, nullptr);
}

// A list of records (its '[' read), with what lies between their values learned from the first ones.
template <class R> bool read_record_list(Reader& r, std::vector<R>& out) {
  const auto& t = Table<R>::get();
  Gaps<R> gaps;
  bool first = true;
  for (;;) {
    if (!first && r.take_open_gap(gaps.element)) {
      if (!read_record_rest(r, out.emplace_back(), false, &gaps))
        return false;
      continue;
    }
    const unsigned char* mark = r.position();
    const bool was_first = first;
    const auto next = r.next_element(first);
    if (next == Reader::Next::failed)
      return false;
    if (next == Reader::Next::end)
      break;
    R& item = out.emplace_back();
    bool is_array = false;
    if (!r.begin_record(t.expecting, is_array))
      return false;
    if (!was_first && !is_array)
      r.learn_gap(gaps.element, mark, false);
    if (!read_record_rest(r, item, is_array, &gaps))
      return false;
  }
  return r.end_list();
}

template <class R> bool record_from_value(const Value& v, R& out, std::string& error) {
  const auto& t = Table<R>::get();
  constexpr std::size_t n = Table<R>::count;
  if (const auto* items = v.if_array()) {
    for (std::size_t i = 0; i < n; ++i) {
      if (i < items->size()) {
        if (!t.from[i]((*items)[i], out, error))
          return false;
        continue;
      }
      for (std::size_t j = i; j < n; ++j) {
        if (!t.settle[j](out, false)) {
          error = length_error_text(j, t.expecting_length);
          return false;
        }
      }
      break;
    }
    if (items->size() > n) {
      error = length_error_text(items->size(), "fewer elements in array");
      return false;
    }
    return true;
  }
  if (const auto* members = v.if_object()) {
    std::uint64_t seen = 0;
    std::size_t hint = 0;
    for (const auto& [key, member] : *members) {
      const std::size_t i = t.find(key, hint);
      if (i == n)
        continue;
      seen |= std::uint64_t{1} << i;
      hint = i + 1;
      if (!t.from[i](member, out, error))
        return false;
    }
    for (std::size_t j = 0; j < n; ++j) {
      if (!(seen & (std::uint64_t{1} << j)) && !t.settle[j](out, true)) {
        error = missing_field_text(t.keys[j]);
        return false;
      }
    }
    return true;
  }
  error = invalid_type_text(found_text(v), t.expecting);
  return false;
}

template <class M> bool read_kind(Reader& r, M& out) {
  if constexpr (std::is_same_v<M, std::string>) {
    return r.read_string(out);
  } else if constexpr (std::is_same_v<M, bool>) {
    return r.read_bool(out);
  } else if constexpr (std::is_same_v<M, double>) {
    return r.read_f64(out);
  } else if constexpr (is_integer<M>) {
    return r.read_integer(out);
  } else if constexpr (std::is_same_v<M, Value>) {
    return r.read_value(out);
  } else if constexpr (std::is_same_v<M, DecimalText>) {
    return r.read_decimal_text(out.text);
  } else if constexpr (is_named<M>::value) {
    std::string text;
    if (!r.read_string(text))
      return false;
    out = M(text);
    return true;
  } else if constexpr (is_nullable_list<M>::value) {
    bool is_null = false;
    if (!r.read_null(is_null))
      return false;
    if (is_null) {
      out.clear();
      return true;
    }
    return read_kind(r, static_cast<typename M::List&>(out));
  } else if constexpr (is_optional<M>::value) {
    bool is_null = false;
    if (!r.read_null(is_null))
      return false;
    if (is_null) {
      out.reset();
      return true;
    }
    return read_kind(r, out.emplace());
  } else if constexpr (is_vector<M>::value) {
    if (!r.begin_list())
      return false;
    out.clear();
    // One quick scan for the length spares a long list of records its growth steps: every step
    // moves the elements read so far into newly touched memory.
    if constexpr (record<typename M::value_type>) {
      out.reserve(r.list_size_hint(sizeof(typename M::value_type)));
      if (!read_record_list(r, out))
        return false;
      // The reserve of a long list is an estimate: storage far beyond it goes back.
      if (out.capacity() / 2 > out.size())
        out.shrink_to_fit();
      return true;
    }
    bool first = true;
    for (;;) {
      const auto next = r.next_element(first);
      if (next == Reader::Next::failed)
        return false;
      if (next == Reader::Next::end)
        break;
      if (!read_kind(r, out.emplace_back()))
        return false;
    }
    return r.end_list();
  } else {
    static_assert(record<M>, "a field's type must be a JSON kind or a record with a table");
    return read_record(r, out);
  }
}

bool text_from_value(const Value& v, std::string& out, std::string& error);
bool bool_from_value(const Value& v, bool& out, std::string& error);
bool decimal_text_from_value(const Value& v, std::string& out, std::string& error);
bool number_from_value(const Value& v, std::string_view expecting, Number& n, std::string& error);

template <class M> bool from_kind(const Value& v, M& out, std::string& error) {
  if constexpr (std::is_same_v<M, std::string>) {
    return text_from_value(v, out, error);
  } else if constexpr (std::is_same_v<M, bool>) {
    return bool_from_value(v, out, error);
  } else if constexpr (std::is_same_v<M, double>) {
    Number n;
    if (!number_from_value(v, "f64", n, error))
      return false;
    out = n.as_f64();
    return true;
  } else if constexpr (is_integer<M>) {
    Number n;
    return number_from_value(v, integer_kind_name<M>(), n, error) && number_to_integer(n, out, error);
  } else if constexpr (std::is_same_v<M, Value>) {
    out = v;
    return true;
  } else if constexpr (std::is_same_v<M, DecimalText>) {
    return decimal_text_from_value(v, out.text, error);
  } else if constexpr (is_named<M>::value) {
    std::string text;
    if (!text_from_value(v, text, error))
      return false;
    out = M(text);
    return true;
  } else if constexpr (is_nullable_list<M>::value) {
    if (v.is_null()) {
      out.clear();
      return true;
    }
    return from_kind(v, static_cast<typename M::List&>(out), error);
  } else if constexpr (is_optional<M>::value) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    return from_kind(v, out.emplace(), error);
  } else if constexpr (is_vector<M>::value) {
    const auto* items = v.if_array();
    if (items == nullptr) {
      error = invalid_type_text(found_text(v), "a sequence");
      return false;
    }
    out.clear();
    out.reserve(items->size());
    for (const auto& item : *items)
      if (!from_kind(item, out.emplace_back(), error))
        return false;
    return true;
  } else {
    static_assert(record<M>, "a field's type must be a JSON kind or a record with a table");
    return record_from_value(v, out, error);
  }
}

} // namespace quorvella::json::detail
