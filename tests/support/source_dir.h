#pragma once
// Files of the source tree that tests read (tables of cases shared with the pages' tests).
#include <string>
#include <string_view>

namespace quorvella::testing {

// The absolute path of a file given relative to the repository's root.
std::string source_path(std::string_view relative);

} // namespace quorvella::testing
