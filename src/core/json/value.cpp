/*
 * Looks up members and nested elements of a JSON tree, and turns text into a tree and back.
 * Lookups copy nothing: they return pointers into the caller's tree, usable only while that
 * element lives. A lookup that misses gives nullptr, while a failed parse gives the reader's
 * message.
 */
#include "core/json/value.h"

#include "core/json/reader.h"
#include "core/json/record.h"
#include "core/json/writer.h"

namespace quorvella::json {

const Value* Value::find(std::string_view key) const {
  const Object* members = if_object();
  if (members == nullptr)
    return nullptr;
  const auto it = members->find(key);
  return it == members->end() ? nullptr : &it->second;
}

std::expected<Value, std::string> parse_value(std::string_view text) {
  Reader reader(text);
  Value value;
  if (!reader.read_value(value) || !reader.finish())
    return std::unexpected(reader.message());
  return value;
}

namespace {

// An array index token: decimal digits, no sign and no leading zero.
bool parse_index(std::string_view token, std::size_t& index) {
  if (token.empty() || (token.size() > 1 && token[0] == '0'))
    return false;
  index = 0;
  for (const char c : token) {
    // The bound is tested before multiplying, so index * 10 + 9 still fits; a longer number is
    // refused instead of wrapping round to a real element.
    if (c < '0' || c > '9' || index > (SIZE_MAX - 9) / 10)
      return false;
    index = index * 10 + static_cast<std::size_t>(c - '0');
  }
  return true;
}

} // namespace

const Value* pointer(const Value& root, std::string_view path) {
  if (path.empty())
    return &root;
  if (path[0] != '/')
    return nullptr;
  const Value* at = &root;
  std::size_t pos = 1;
  for (;;) {
    const std::size_t slash = path.find('/', pos);
    const std::string_view raw = path.substr(pos, slash == std::string_view::npos ? path.npos : slash - pos);
    std::string token;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      // Decoding is one pass, so "~01" gives "~1" and not "/"; a '~' before anything else stays.
      if (raw[i] == '~' && i + 1 < raw.size() && (raw[i + 1] == '0' || raw[i + 1] == '1')) {
        token += raw[++i] == '0' ? '~' : '/';
      } else {
        token += raw[i];
      }
    }
    if (const auto* members = at->if_object()) {
      const auto it = members->find(token);
      if (it == members->end())
        return nullptr;
      at = &it->second;
    } else if (const auto* items = at->if_array()) {
      std::size_t index = 0;
      if (!parse_index(token, index) || index >= items->size())
        return nullptr;
      at = &(*items)[index];
    } else {
      return nullptr;
    }
    if (slash == std::string_view::npos)
      return at;
    // For "/a/" pos is now the path's size, so one more round looks up the empty token: a member
    // named "" in an object, a miss in an array.
    pos = slash + 1;
  }
}

std::string to_json(const Value& value) {
  return write(value, Form::answer);
}

} // namespace quorvella::json
