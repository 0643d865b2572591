/*
 * Assembles what the windows need at start and serves page files from it. Building checks the
 * version and the embedded pages first, then hashes the injected scripts and fixes the policy,
 * which serve later inserts into HTML files only.
 */
#include "core/context/generated_context.h"

#include "core/context/content_policy.h"
#include "core/text/fill.h"

#include <charconv>

namespace quorvella::context {
namespace {

// Accepts exactly three dotted numbers: "0.3.24" is consumed to nothing and passes, while "1.2"
// lacks its second dot and "1.2.3-beta" leaves a remainder.
bool is_semver(std::string_view v) {
  for (int part = 0; part < 3; ++part) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    if (ec != std::errc() || end == v.data())
      return false;
    v.remove_prefix(static_cast<std::size_t>(end - v.data()));
    if (part < 2) {
      if (!v.starts_with('.'))
        return false;
      v.remove_prefix(1);
    }
  }
  return v.empty();
}

} // namespace

std::optional<std::string> GeneratedContext::serve(std::string_view path) const {
  auto bytes = assets.get(path);
  if (bytes && path.ends_with(".html"))
    return insert_policy_meta(*bytes, policy);
  return bytes;
}

std::expected<GeneratedContext, std::string> build_generated_context(AssetTable assets, const ConnectOrigins& origins,
                                                                     std::span<const std::string> injected_scripts) {
  if (!is_semver(app_version))
    return std::unexpected(text::fill("version {} is not a semantic version", {app_version}));
  for (const auto& w : window_definitions())
    if (!assets.get(w.page))
      return std::unexpected(text::fill("page {} of window {} is not embedded", {w.page, w.label}));
  // The access list and icon are function-local statics, so these pointers outlive the context.
  GeneratedContext context{assets, &default_access_list(), {}, {}, &default_window_icon()};
  for (const auto& script : injected_scripts)
    context.script_hashes.push_back(script_hash(script));
  context.policy = with_script_hashes(content_security_policy(origins), context.script_hashes);
  return context;
}

} // namespace quorvella::context
