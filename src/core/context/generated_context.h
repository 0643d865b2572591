#pragma once
// The application context: configuration, access list, page files and the scripts the shell injects,
// assembled once at start before any window exists.
#include "core/context/access_list.h"
#include "core/context/app_config.h"
#include "core/context/asset_table.h"
#include "core/context/window_icon.h"

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvella::context {

struct GeneratedContext {
  AssetTable assets;
  const AccessList* access = nullptr;
  std::string policy;                             // with the injected scripts' hashes
  std::vector<std::string> script_hashes;         // shared by every page (the pages hold no inline script)
  const DefaultWindowIcon* window_icon = nullptr; // every window shows it

  // The document of `path` as served: the page with the policy inserted; nothing for an unknown path.
  std::optional<std::string> serve(std::string_view path) const;
};

// Fails when the shipped constants do not hold together (a version that does not parse, a window page
// missing from the assets), so that a broken build stops at start instead of showing blank windows.
std::expected<GeneratedContext, std::string> build_generated_context(AssetTable assets, const ConnectOrigins& origins,
                                                                     std::span<const std::string> injected_scripts);

} // namespace quorvella::context
