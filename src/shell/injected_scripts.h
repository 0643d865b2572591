#pragma once
// The scripts put into every application window before its page runs: the web channel client, the bridge
// bootstrap (with the window's label and the maker's service origin), the link opener and the text fields' editing
// menu. The page policy carries their hashes.
#include <QString>
#include <string>
#include <vector>

namespace quorvella::shell {

struct InjectedScript {
  QString name;
  std::string text;
};

// Fails (empty list) when the web channel client is missing from Qt's resources.
std::vector<InjectedScript> injected_scripts(std::string_view label);

// What a console window carries in its isolated world: the web channel client, the bridge bootstrap and the relay
// of the link guard's requests. Fails (empty list) like `injected_scripts`.
std::vector<InjectedScript> console_bridge_scripts(std::string_view label);

// The texts of every window's scripts, each once.
std::vector<std::string> all_injected_script_texts();

} // namespace quorvella::shell
