#include "shell/injected_scripts.h"

#include "core/context/app_config.h"
#include "core/json/value.h"
#include "origins/outside_origins.h"
#include "shell/embedded.h"

#include <QFile>
#include <algorithm>
#include <utility>

namespace quorvella::shell {
namespace {

std::string web_channel_client() {
  QFile file(":/qtwebchannel/qwebchannel.js");
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return file.readAll().toStdString();
}

std::string quoted(std::string_view label) {
  return json::to_json(json::Value(label));
}

// The web channel client and the bootstrap with the window's label, then `last`; empty without the client.
std::vector<InjectedScript> bridge_scripts(std::string_view label, InjectedScript last) {
  static const std::string client = web_channel_client();
  if (client.empty())
    return {};
  std::string bootstrap(embedded_script("bootstrap.js"));
  // The pages ask the maker's service themselves (the version check) and store the DeepSeek platform's origin as
  // a DeepSeek station's address, so they learn both origins of this build from the shell.
  const std::pair<std::string_view, std::string> placeholders[] = {
      {"__QUORVELLA_LABEL__", quoted(label)},
      {"__QUORVELLA_SERVICE_ORIGIN__", quoted(origins::outside_origins().service)},
      {"__QUORVELLA_DEEPSEEK_PLATFORM_ORIGIN__", quoted(origins::outside_origins().deepseek_platform)},
  };
  for (const auto& [placeholder, value] : placeholders)
    if (auto at = bootstrap.find(placeholder); at != std::string::npos)
      bootstrap.replace(at, placeholder.size(), value);
  return {{"qwebchannel", client}, {"bootstrap", bootstrap}, std::move(last)};
}

} // namespace

std::vector<InjectedScript> injected_scripts(std::string_view label) {
  auto scripts = bridge_scripts(label, {"opener", std::string(embedded_script("opener.js"))});
  if (!scripts.empty())
    scripts.push_back({"edit-menu", std::string(embedded_script("edit_menu.js"))});
  return scripts;
}

std::vector<InjectedScript> console_bridge_scripts(std::string_view label) {
  return bridge_scripts(label, {"console-relay", std::string(embedded_script("console_relay.js"))});
}

std::vector<std::string> all_injected_script_texts() {
  std::vector<std::string> texts;
  for (const auto& window : context::window_definitions())
    for (auto& script : injected_scripts(window.label))
      if (std::ranges::find(texts, script.text) == texts.end())
        texts.push_back(std::move(script.text));
  return texts;
}

} // namespace quorvella::shell
