#pragma once
#include <string>

namespace quorvella::net {

// "404 Not Found": the number and its standard reason phrase (never the phrase the server sent);
// a number without one gives "599 <unknown status code>".
std::string status_text(int status);

} // namespace quorvella::net
