#pragma once
// The one generic writer of every record with a field table (field_table.h), in the store's form or the answers'
// (writer.h): each record's fixed texts are made once per level. `json::write` (record.h) starts here.
#include "core/json/field_table.h"
#include "core/json/named.h"
#include "core/json/value.h"
#include "core/json/writer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace quorvella::json::detail {

template <class M> void write_kind(Writer& w, const M& v);

// The fixed texts of a record's layout at one level and form, made once: "{\n    \"id\": " before its first
// value, ",\n    \"name\": " before each next one, "\n  }" after the last; each is one copy when written.
template <class R> struct RecordTexts {
  static constexpr std::size_t count = field_count<R>;
  // Records sit at the few levels their types nest them at; deeper ones make their texts each time.
  static constexpr int cached_levels = 8;

  template <std::size_t... I> static RecordTexts make(Form form, int level, std::index_sequence<I...>) {
    return {{Writer::member_prefix(form, level, std::get<I>(Record<R>::fields).key, I == 0)...},
            Writer::record_end(form, level)};
  }
  static RecordTexts make(Form form, int level) { return make(form, level, std::make_index_sequence<count>{}); }
  static const RecordTexts* cached(Form form, int level) {
    static const auto all = [] {
      std::array<std::array<RecordTexts, cached_levels>, 2> t;
      for (int l = 0; l < cached_levels; ++l) {
        t[0][static_cast<std::size_t>(l)] = make(Form::store, l);
        t[1][static_cast<std::size_t>(l)] = make(Form::answer, l);
      }
      return t;
    }();
    if (level >= cached_levels)
      return nullptr;
    return &all[form == Form::store ? 0 : 1][static_cast<std::size_t>(level)];
  }

  std::array<std::string, count> members;
  std::string end;
};

template <class R, std::size_t... I>
void write_fields(Writer& w, const R& v, const RecordTexts<R>& texts, std::index_sequence<I...>) {
  ((w.member_text(texts.members[I], I == 0), write_kind(w, v.*(std::get<I>(Record<R>::fields).member))), ...);
  w.close_text(texts.end);
}

template <class M> void write_kind(Writer& w, const M& v) {
  if constexpr (std::is_same_v<M, std::string>) {
    w.string(v);
  } else if constexpr (is_named<M>::value) {
    w.string(v.text());
  } else if constexpr (std::is_same_v<M, bool>) {
    w.boolean(v);
  } else if constexpr (std::is_same_v<M, double>) {
    w.f64(v);
  } else if constexpr (std::is_same_v<M, std::int64_t> || std::is_same_v<M, std::int32_t>) {
    w.i64(v);
  } else if constexpr (std::is_same_v<M, std::uint64_t> || std::is_same_v<M, std::uint32_t>) {
    w.u64(v);
  } else if constexpr (std::is_same_v<M, Value>) {
    w.value(v);
  } else if constexpr (std::is_same_v<M, std::nullptr_t>) {
    w.null();
  } else if constexpr (is_optional<M>::value) {
    if (v) {
      write_kind(w, *v);
    } else {
      w.null();
    }
  } else if constexpr (is_vector<M>::value) {
    w.open('[');
    bool first = true;
    for (const auto& item : v) {
      const std::size_t mark = w.mark();
      w.item(first);
      write_kind(w, item);
      // The rest of a long list is about as long as its first element, so the whole text makes room for it at once.
      if (first)
        w.expect_more(mark, v.size() - 1);
      first = false;
    }
    w.close(']', v.empty());
  } else {
    static_assert(record<M>, "a field's type must be a JSON kind or a record with a table");
    constexpr std::size_t n = field_count<M>;
    if constexpr (n == 0) {
      w.open('{');
      w.close('}', true);
    } else if (const auto* texts = RecordTexts<M>::cached(w.form(), w.level())) {
      write_fields(w, v, *texts, std::make_index_sequence<n>{});
    } else {
      write_fields(w, v, RecordTexts<M>::make(w.form(), w.level()), std::make_index_sequence<n>{});
    }
  }
}

} // namespace quorvella::json::detail
