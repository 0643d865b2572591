#pragma once
// A command's parameters, read in the command's own order: JSON arguments by exact key and the shared state.
// The first parameter that is refused ends the call with its refusal; the body then does not run.
#include "core/bridge/call.h"
#include "core/commands/command_args.h"
#include "core/commands/command_context.h"
#include "core/json/shape.h"

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorvella::commands {

// What a parameter is read from.
struct ParamSource {
  CommandContext& env;
  std::string_view command;
  const bridge::Payload& args;
};

// A JSON argument that must be present and read as T.
template <class T> struct Arg {
  using type = T;
  using value = T;
  static constexpr bool optional = false;
  std::string_view key;
  std::expected<T, std::string> read(const ParamSource& s) const {
    auto object = bridge::argument_object(s.args, s.command, key);
    if (!object)
      return std::unexpected(std::move(object.error()));
    return required_arg<T>(*object, s.command, key);
  }
};

// A JSON argument that may be missing or null.
template <class T> struct OptionalArg {
  using type = std::optional<T>;
  using value = T;
  static constexpr bool optional = true;
  std::string_view key;
  std::expected<type, std::string> read(const ParamSource& s) const {
    auto object = bridge::argument_object(s.args, s.command, key);
    if (!object)
      return std::unexpected(std::move(object.error()));
    return optional_arg<T>(*object, s.command, key);
  }
};

// The shared state, refused until the setup hook has registered it.
struct State {
  using type = std::reference_wrapper<app::AppState>;
  std::expected<type, std::string> read(const ParamSource& s) const;
};
inline constexpr State state{};

template <class T> Arg<T> arg(std::string_view key) {
  return {key};
}
inline OptionalArg<bool> optional_flag(std::string_view key) {
  return {key};
}

// What the pages see of a command: its JSON arguments in reading order and the shape of its answer.
struct ArgShape {
  std::string_view key;
  const json::Shape* shape;
  bool optional; // may be missing or null
};
struct Signature {
  std::vector<ArgShape> args;
  const json::Shape* answer;
};

// The signature of a command that answers `Answer` (std::nullptr_t: null) and reads `params`.
template <class Answer, class... Params> Signature signature(const Params&... params) {
  Signature out{{}, &json::shape_of<Answer>()};
  (
      [&] {
        if constexpr (!std::is_same_v<Params, State>)
          out.args.push_back({params.key, &json::shape_of<typename Params::value>(), Params::optional});
      }(),
      ...);
  return out;
}

namespace detail {

template <class First, class... Rest>
std::expected<std::tuple<typename First::type, typename Rest::type...>, std::string>
read_params(const ParamSource& s, const First& first, const Rest&... rest) {
  auto value = first.read(s);
  if (!value)
    return std::unexpected(std::move(value.error()));
  if constexpr (sizeof...(Rest) == 0) {
    return std::expected<std::tuple<typename First::type>, std::string>(std::in_place, std::move(*value));
  } else {
    auto others = read_params(s, rest...);
    if (!others)
      return std::unexpected(std::move(others.error()));
    return std::tuple_cat(std::tuple<typename First::type>(std::move(*value)), std::move(*others));
  }
}

} // namespace detail

using Handler =
    std::function<bridge::Answer(CommandContext& env, std::string_view command, const bridge::Payload& args)>;

struct Command {
  Handler run;
  Signature signature;
};

// A handler that reads `params` in order and hands them to `body(env, params...)`, whose answer holds `Answer`.
template <class Answer, class Body, class... Params> Command command(Body body, Params... params) {
  Handler run = [body, params...](CommandContext& env, std::string_view name,
                                  const bridge::Payload& args) -> bridge::Answer {
    if constexpr (sizeof...(Params) == 0) {
      (void)name;
      (void)args;
      return body(env);
    } else {
      auto values = detail::read_params(ParamSource{env, name, args}, params...);
      if (!values)
        return std::unexpected(std::move(values.error()));
      return std::apply([&](auto&&... v) { return body(env, std::forward<decltype(v)>(v)...); }, std::move(*values));
    }
  };
  return {std::move(run), signature<Answer>(params...)};
}

} // namespace quorvella::commands
