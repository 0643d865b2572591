#pragma once
// Reading one argument of a command from its argument object, with the shell's refusal texts.
#include "core/bridge/call.h"
#include "core/json/record.h"
#include "core/json/value.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace quorvella::commands {

// The argument `key`, which must be present; a value that does not read as T is refused with the reader's text.
template <class T>
std::expected<T, std::string> required_arg(const json::Value& args, std::string_view command, std::string_view key) {
  const json::Value* value = args.find(key);
  if (!value)
    return std::unexpected(bridge::invalid_args_text(key, command, bridge::missing_key_text(command, key)));
  auto read = json::from_value<T>(*value);
  if (!read)
    return std::unexpected(bridge::invalid_args_text(key, command, read.error()));
  return read;
}

// The argument `key`; missing or null is "not given".
template <class T>
std::expected<std::optional<T>, std::string> optional_arg(const json::Value& args, std::string_view command,
                                                          std::string_view key) {
  const json::Value* value = args.find(key);
  if (!value || value->is_null())
    return std::optional<T>();
  auto read = json::from_value<T>(*value);
  if (!read)
    return std::unexpected(bridge::invalid_args_text(key, command, read.error()));
  return std::optional<T>(std::move(*read));
}

// The argument `key`, which must be present but may be null.
template <class T>
std::expected<std::optional<T>, std::string> nullable_arg(const json::Value& args, std::string_view command,
                                                          std::string_view key) {
  if (!args.find(key))
    return std::unexpected(bridge::invalid_args_text(key, command, bridge::missing_key_text(command, key)));
  return optional_arg<T>(args, command, key);
}

} // namespace quorvella::commands
