/*
 * Decides whether a calling page may run a bridge command and whether a link may go to the opener,
 * answering with success or a refusal text. check_access narrows step by step: the frame, then
 * console or application window, then the origin for program commands or the grant table for shell
 * commands. glob_match serves both the grants' window patterns and the link patterns.
 */
#include "core/context/access_list.h"

#include "core/bridge/call.h"
#include "core/context/app_config.h"
#include "core/context/window_labels.h"
#include "core/text/fill.h"

#include <algorithm>

namespace quorvella::context {
namespace {

bool is_app_window(std::string_view label) {
  return find_window_definition(label) != nullptr;
}

std::vector<std::string_view> app_window_patterns() {
  std::vector<std::string_view> labels;
  for (const auto& w : window_definitions())
    labels.push_back(w.label);
  return labels;
}

} // namespace

bool glob_match(std::string_view pattern, std::string_view text) {
  // Iterative match with backtracking to the last '*'.
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // On a mismatch the last star takes one more byte and matching restarts behind it. With
      // "*ab" against "aab", 'b' fails at offset 1, resume goes from 0 to 1, and "ab" then matches
      // to the end.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  // Stars left over match nothing, so "tel:*" also accepts a bare "tel:".
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

const AccessList& default_access_list() {
  static const AccessList list = [] {
    const Grant six{app_window_patterns(), true};
    AccessList l;
    for (std::string_view command : {
             "plugin:app|name",
             "plugin:app|identifier",
             "plugin:app|version",
             "plugin:window|start_dragging",
             "plugin:window|minimize",
             "plugin:window|set_size",
             "plugin:window|set_min_size",
             "plugin:window|set_max_size",
             "plugin:dialog|open",
             "plugin:dialog|save",
             "plugin:dialog|message",
             "plugin:fs|read_text_file",
             "plugin:fs|write_text_file",
             "plugin:opener|open_url",
         })
      l.entries.push_back({command, {six}});
    l.opener_url_patterns = {"mailto:*", "tel:*", "http://*", "https://*"};
    return l;
  }();
  return list;
}

std::expected<void, std::string> check_access(const AccessList& list, const Caller& caller, std::string_view command) {
  const std::string name(command);
  if (!caller.main_frame)
    return std::unexpected(text::fill("command {} refused: calls from a sub-frame are not accepted", {name}));
  const bool own = !command.starts_with(shell_command_prefix);
  // Console windows are settled here whatever their origin, so a shell command from one never
  // reaches the grants.
  if (caller.label.starts_with(labels::console_prefix)) {
    if (own && command == console_command)
      return {};
    return std::unexpected(text::fill("command {} refused: not allowed in window {}", {name, caller.label}));
  }
  if (!is_app_window(caller.label))
    return std::unexpected(text::fill("command {} refused: not allowed in window {}", {name, caller.label}));
  const bool local = caller.origin == app_origin;
  // Program commands need no table entry: the window and origin decide, and the name is not looked
  // up here.
  if (own) {
    if (local)
      return {};
    return std::unexpected(text::fill("command {} refused: not allowed from origin {}", {name, caller.origin}));
  }
  auto entry = std::ranges::find(list.entries, command, &AccessEntry::command);
  if (entry == list.entries.end())
    return std::unexpected(bridge::unknown_command_text(name));
  for (const auto& grant : entry->grants) {
    if (grant.local_only && !local)
      continue;
    for (auto pattern : grant.windows)
      if (glob_match(pattern, caller.label))
        return {};
  }
  // The origin is reported first, because a foreign one makes the loop skip local-only grants
  // before their windows are compared.
  if (!local)
    return std::unexpected(text::fill("command {} refused: not allowed from origin {}", {name, caller.origin}));
  return std::unexpected(text::fill("command {} refused: not allowed in window {}", {name, caller.label}));
}

std::expected<void, std::string> check_opener_url(const AccessList& list, std::string_view url) {
  for (auto pattern : list.opener_url_patterns)
    if (glob_match(pattern, url))
      return {};
  return std::unexpected(
      text::fill("link {} refused: only http, https, mailto and tel links can be opened", {std::string(url)}));
}

} // namespace quorvella::context
