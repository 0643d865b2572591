#include "origins/outside_origins.h"

namespace quorvella::origins {

// The texts come from the build (compile definitions of the library that holds this file).
const OutsideOrigins& outside_origins() {
  static constexpr OutsideOrigins origins{QUORVELLA_DEEPSEEK_PLATFORM_ORIGIN, QUORVELLA_DEEPSEEK_CHAT_ORIGIN,
                                          QUORVELLA_DEEPSEEK_API_ORIGIN, QUORVELLA_SERVICE_ORIGIN};
  return origins;
}

} // namespace quorvella::origins
