#pragma once
// Tables written at build time: the front end's files (Brotli) and the scripts the shell injects.
#include "core/context/asset_table.h"

#include <span>
#include <string_view>

namespace quorvella::shell {

struct EmbeddedScript {
  std::string_view name; // file name, e.g. "bootstrap.js"
  std::string_view text;
};

std::span<const context::AssetRecord> embedded_assets();
std::span<const EmbeddedScript> embedded_scripts();

// The script of that name; empty when there is none.
std::string_view embedded_script(std::string_view name);

} // namespace quorvella::shell
