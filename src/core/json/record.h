#pragma once
// Reading and writing records by their field tables (field_table.h, where a table is declared): a whole JSON text
// or an already parsed value into a record, a record into text. The reading is record_reading.h, the writing
// record_writing.h.
#include "core/json/field_table.h"
#include "core/json/reader.h"
#include "core/json/record_reading.h"
#include "core/json/record_writing.h"
#include "core/json/value.h"
#include "core/json/writer.h"

#include <expected>
#include <string>
#include <string_view>
#include <utility>

namespace quorvella::json {

// Reads one JSON document (only whitespace around it) into T; the error carries the position.
template <class T> std::expected<T, std::string> read(std::string_view text) {
  Reader reader(text);
  T out{};
  if (!detail::read_kind(reader, out) || !reader.finish())
    return std::unexpected(reader.message());
  return out;
}

// Reads T from an already parsed value (a command argument): keys in ascending byte order, errors
// without position, longer arrays refused with "fewer elements in array".
template <class T> std::expected<T, std::string> from_value(const Value& v) {
  T out{};
  std::string error;
  if (!detail::from_kind(v, out, error))
    return std::unexpected(std::move(error));
  return out;
}

template <class T> void write(const T& v, Form form, const Sink& sink) {
  Writer writer(form, sink);
  detail::write_kind(writer, v);
  writer.flush();
}

// The whole text in one string, written into `storage`'s memory as far as it goes.
template <class T> std::string write(const T& v, Form form, std::string storage = {}) {
  Writer writer(form, std::move(storage));
  detail::write_kind(writer, v);
  return writer.take();
}

} // namespace quorvella::json
