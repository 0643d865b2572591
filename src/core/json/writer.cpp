#include "core/json/writer.h"

#include "core/json/float_text.h"
#include "core/text/unicode.h"

#include <charconv>
#include <cmath>

namespace quorvella::json {

void Writer::u64(std::uint64_t n) {
  char buf[24];
  out_.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}

void Writer::i64(std::int64_t n) {
  char buf[24];
  out_.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr);
}

void Writer::f64(double d) {
  if (std::isfinite(d)) {
    append_float(out_, d);
  } else {
    out_ += pretty_ ? "0.0" : "null";
  }
}

void Writer::string(std::string_view s) {
  bool ascii = true;
  for (const char c : s)
    ascii &= static_cast<unsigned char>(c) < 0x80;
  if (ascii || text::is_valid_utf8(s)) {
    escaped(s);
  } else {
    escaped(text::to_valid_utf8(s));
  }
}

void Writer::escaped(std::string_view s) {
  static constexpr char hex[] = "0123456789abcdef";
  out_ += '"';
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\')
      continue;
    out_.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
    case '"':
      out_ += "\\\"";
      break;
    case '\\':
      out_ += "\\\\";
      break;
    case '\b':
      out_ += "\\b";
      break;
    case '\f':
      out_ += "\\f";
      break;
    case '\n':
      out_ += "\\n";
      break;
    case '\r':
      out_ += "\\r";
      break;
    case '\t':
      out_ += "\\t";
      break;
    default:
      out_ += "\\u00";
      out_ += hex[c >> 4];
      out_ += hex[c & 0xF];
    }
  }
  out_.append(s.data() + run, s.size() - run);
  out_ += '"';
}

void Writer::value(const Value& v) {
  switch (v.kind()) {
  case Value::Kind::null:
    null();
    return;
  case Value::Kind::boolean:
    boolean(*v.if_bool());
    return;
  case Value::Kind::u64:
    u64(*v.if_u64());
    return;
  case Value::Kind::i64:
    i64(*v.if_i64());
    return;
  case Value::Kind::f64:
    f64(*v.if_f64());
    return;
  case Value::Kind::string:
    string(*v.if_string());
    return;
  case Value::Kind::array: {
    const auto& items = *v.if_array();
    open('[');
    bool first = true;
    for (const auto& item_value : items) {
      item(first);
      first = false;
      value(item_value);
    }
    close(']', items.empty());
    return;
  }
  case Value::Kind::object: {
    const auto& members = *v.if_object();
    open('{');
    bool first = true;
    for (const auto& [k, member] : members) {
      item(first);
      first = false;
      key(k);
      value(member);
    }
    close('}', members.empty());
    return;
  }
  }
}

} // namespace quorvella::json
