#pragma once
// The outside sites the program talks to, each as scheme "://" host[:port] without a trailing slash. They are
// fixed when a program is linked: every executable carries exactly one definition of `outside_origins`, the
// shipped one (library quorvella_origins, from the CMake cache variables) or the loopback one that the
// end-to-end tests run against (quorvella_origins_loopback). Nothing read at run time changes them.
#include <string_view>

namespace quorvella::origins {

struct OutsideOrigins {
  std::string_view deepseek_platform;
  std::string_view deepseek_chat;
  std::string_view deepseek_api;
  std::string_view service; // the maker's service
};

const OutsideOrigins& outside_origins();

} // namespace quorvella::origins
