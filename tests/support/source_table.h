#pragma once
// Tables of cases in the source tree that the pages' tests (web/tests) read as well.
#include "core/json/value.h"

#include <string_view>
#include <vector>

namespace quorvella::testing {

// The "cases" list of the JSON table at `relative` (from the repository's root). A table that cannot be read
// fails the calling test and gives no cases.
std::vector<json::Value> source_table_cases(std::string_view relative);

} // namespace quorvella::testing
