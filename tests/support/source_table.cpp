/*
 * Reads a table file whole, parses it and returns a copy of its "cases" array, reporting problems
 * to the running test.
 */
#include "support/source_table.h"

#include "support/source_dir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace quorvella::testing {

std::vector<json::Value> source_table_cases(std::string_view relative) {
  std::ifstream file(source_path(relative), std::ios::binary);
  EXPECT_TRUE(file) << relative << " not found";
  std::stringstream bytes;
  bytes << file.rdbuf();
  const auto table = json::parse_value(bytes.str());
  EXPECT_TRUE(table) << relative << ": " << (table ? "" : table.error());
  const json::Value* list = table ? json::pointer(*table, "/cases") : nullptr;
  EXPECT_TRUE(list && list->if_array() && !list->if_array()->empty()) << relative << " holds no cases";
  // EXPECT_TRUE records a failure and goes on, so a missing list must be handled here as well.
  if (!list || !list->if_array())
    return {};
  return *list->if_array();
}

} // namespace quorvella::testing
