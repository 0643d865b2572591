// Build tool: writes the pages' side of the bridge contract from the program's own tables, so that the pages'
// types cannot drift from what the program reads and answers. Usage: write_page_types <folder>; it writes
// <folder>/bridge.ts (every record and closed set of texts that crosses the bridge, the command map, the event map,
// the settings' defaults and limits, the currency symbols, the station kinds' labels and form rules) and
// <folder>/settings-defaults.json (the defaults again, for the end-to-end tests).
#include "core/app/event_table.h"
#include "core/cloud/station_detect.h"
#include "core/commands/command_dispatcher.h"
#include "core/json/record.h"
#include "core/json/shape.h"
#include "core/model/app_data.h"
#include "core/model/currency.h"
#include "core/providers/station_rules.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

using quorvella::json::Shape;
using Kind = Shape::Kind;

std::string ts_type(const Shape& shape) {
  switch (shape.kind) {
  case Kind::text:
    return "string";
  case Kind::named:
    return std::string(shape.name);
  case Kind::boolean:
    return "boolean";
  case Kind::number:
    return "number";
  case Kind::any:
    return "unknown";
  case Kind::null:
    return "null";
  case Kind::optional:
    return ts_type(*shape.element) + " | null";
  case Kind::list: {
    const std::string element = ts_type(*shape.element);
    return shape.element->kind == Kind::optional ? "(" + element + ")[]" : element + "[]";
  }
  case Kind::record:
    return std::string(shape.name);
  }
  return "unknown";
}

// Every record and named text reachable from `shape`, each once, those a record holds before itself.
void collect(const Shape& shape, std::set<std::string_view>& seen, std::vector<const Shape*>& out) {
  if (shape.element)
    collect(*shape.element, seen, out);
  if (shape.kind == Kind::named && seen.insert(shape.name).second)
    out.push_back(&shape);
  if (shape.kind != Kind::record || !seen.insert(shape.name).second)
    return;
  for (const auto& field : shape.fields())
    collect(*field.shape, seen, out);
  out.push_back(&shape);
}

// A named text is the union of its known values.
std::string union_text(const Shape& named) {
  std::string values;
  for (const auto value : named.names)
    values += (values.empty() ? "'" : " | '") + std::string(value) + "'";
  return "export type " + std::string(named.name) + " = " + values + ";\n";
}

// A key missing from an answer is never written; a missing optional member is read as absent, so it may be left
// out of an argument as well as be null.
std::string interface_text(const Shape& record) {
  std::string text = "export interface " + std::string(record.name) + " {\n";
  for (const auto& field : record.fields()) {
    const bool may_be_missing = field.shape->kind == Kind::optional;
    text += "  " + std::string(field.key) + (may_be_missing ? "?: " : ": ") + ts_type(*field.shape) + ";\n";
  }
  return text + "}\n";
}

std::string command_map_text() {
  std::string text = "/** Every command of the program: its argument object and its answer. */\n"
                     "export interface Commands {\n";
  for (const auto& row : quorvella::commands::command_table()) {
    std::string args;
    for (const auto& arg : row.signature.args) {
      args += (args.empty() ? " " : "; ") + std::string(arg.key) + (arg.optional ? "?: " : ": ") + ts_type(*arg.shape);
      if (arg.optional)
        args += " | null";
    }
    text += "  " + std::string(row.name) + ": { args: " + (args.empty() ? "Record<string, never>" : "{" + args + " }");
    text += "; answer: " + ts_type(*row.signature.answer) + " };\n";
  }
  return text + "}\n";
}

// Each event's payload shape, in the order of the program's event table.
template <class F> void for_each_event(F&& visit) {
  std::apply(
      [&](const auto&... event) {
        (visit(event.name, quorvella::json::shape_of<typename std::remove_cvref_t<decltype(event)>::payload_type>()),
         ...);
      },
      quorvella::app::all_events);
}

std::string event_map_text() {
  std::string text = "/** Every event the program sends the pages: its payload. */\n"
                     "export interface Events {\n";
  for_each_event([&text](std::string_view name, const Shape& payload) {
    text += "  '" + std::string(name) + "': " + ts_type(payload) + ";\n";
  });
  return text + "}\n";
}

std::string number_text(std::uint64_t v) {
  return std::to_string(v);
}
std::string number_text(double v) {
  return quorvella::json::write(v, quorvella::json::Form::answer);
}

std::string limits_text() {
  namespace limits = quorvella::settings_limits;
  std::string text = "/** The bounds the program brings every imported setting into. */\n"
                     "export const settingsLimits = {\n";
  auto line = [&text](std::string_view key, std::string min, std::string max = {}) {
    text += "  " + std::string(key) + ": { min: " + min + (max.empty() ? "" : ", max: " + max) + " },\n";
  };
  line("globalRefreshIntervalSec", number_text(limits::least_refresh_interval_secs));
  line("refreshConcurrency", number_text(limits::least_concurrency), number_text(limits::most_concurrency));
  line("statsRangeHours", number_text(limits::least_stats_range_hours));
  line("opacity", number_text(limits::least_opacity), number_text(limits::most_opacity));
  return text + "} as const satisfies Partial<Record<keyof AppSettings, { min: number; max?: number }>>;\n";
}

std::string currency_text() {
  // A map, not an object: a currency comes from a station, and "__proto__" or "toString" must find nothing.
  std::string text = "/** The symbol shown for a currency code; other texts stand for themselves. */\n"
                     "export const currencySymbols: ReadonlyMap<string, string> = new Map([";
  for (std::size_t i = 0; i < quorvella::currency_symbols.size(); ++i) {
    const auto& known = quorvella::currency_symbols[i];
    text += (i == 0 ? "" : ", ") + ("['" + std::string(known.code) + "', '" + std::string(known.symbol) + "']");
  }
  return text + "]);\n";
}

std::string station_type_labels_text() {
  // A map, as for the currencies: a stored kind may be a text the program does not know.
  std::string text = "/** The label each station kind is shown by. */\n"
                     "export const stationTypeLabels: ReadonlyMap<string, string> = new Map([";
  for (std::size_t i = 0; i < quorvella::input::station_type_names.size(); ++i) {
    const auto& kind = quorvella::input::station_type_names[i];
    text += (i == 0 ? "" : ", ") + ("['" + std::string(kind.text) + "', '" + std::string(kind.label) + "']");
  }
  return text + "]);\n";
}

std::string station_kind_rules_text() {
  auto flag = [](bool on) { return on ? "true" : "false"; };
  // A relay is found by detecting its address; a provider has a fixed address and its own tab.
  std::string text = "/** Whether each kind is found by detection, and what the station form asks of its manual "
                     "credentials. */\n"
                     "export const stationKindRules = {";
  for (const auto& kind : quorvella::input::station_type_names) {
    const auto& rules = quorvella::providers::rules(kind.value);
    text += "\n  " + std::string(kind.text) + ": { family: '" +
            (quorvella::cloud::found_by_detection(kind.value) ? "relay" : "provider") +
            "', needsUserId: " + flag(rules.needs_user_id) +
            ", blankCredentialIsNone: " + flag(rules.blank_credential_is_none) + " },";
  }
  return text + "\n} as const satisfies Record<StationType, { family: 'relay' | 'provider'; needsUserId: boolean; "
                "blankCredentialIsNone: boolean }>;\n";
}

std::string bridge_text() {
  std::set<std::string_view> seen;
  std::vector<const Shape*> declared;
  for (const auto& row : quorvella::commands::command_table()) {
    for (const auto& arg : row.signature.args)
      collect(*arg.shape, seen, declared);
    collect(*row.signature.answer, seen, declared);
  }
  for_each_event([&](std::string_view, const Shape& payload) { collect(payload, seen, declared); });
  std::string text = "// Written by write_page_types (scripts/write-page-types) from the program's field tables,\n"
                     "// command table and event table; edit those, not this file.\n\n";
  for (const Shape* shape : declared)
    text += (shape->kind == Kind::named ? union_text(*shape) : interface_text(*shape)) + "\n";
  text += command_map_text() + "\n" + event_map_text() + "\n";
  text += "/** The settings of a new store. */\n"
          "export const settingsDefaults: AppSettings = " +
          quorvella::serialize_app_settings(quorvella::AppSettings{}, quorvella::json::Form::answer) + ";\n\n";
  text += limits_text() + "\n" + currency_text() + "\n" + station_type_labels_text() + "\n" + station_kind_rules_text();
  return text;
}

bool write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "write_page_types: cannot write " << path << "\n";
    return false;
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_page_types <folder>\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::string defaults =
      quorvella::serialize_app_settings(quorvella::AppSettings{}, quorvella::json::Form::store) + "\n";
  return write_file(folder / "bridge.ts", bridge_text()) && write_file(folder / "settings-defaults.json", defaults) ? 0
                                                                                                                    : 1;
}
