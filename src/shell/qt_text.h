#pragma once
// Core text (UTF-8) as Qt text.
#include <QString>
#include <string_view>

namespace quorvella::shell {

inline QString qstr(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace quorvella::shell
