#pragma once
// Where tasks pause (retry pauses, the refresh loop's wait). Tests swap it for one that records and returns.
#include <chrono>

namespace quorvella::runtime {

class Sleeper {
public:
  virtual ~Sleeper() = default;
  virtual void sleep_for(std::chrono::milliseconds duration) const = 0;
};

// Pauses the calling thread for real; one shared instance for the whole process.
const Sleeper& real_sleeper();

} // namespace quorvella::runtime
