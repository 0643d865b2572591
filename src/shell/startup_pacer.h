#pragma once
// The pace of the start. The six pages share one renderer, whose main thread runs their scripts one after another:
// the visible first page loads alone, the hidden pages once it has loaded and drawn its first data, so that neither
// that answer nor its render and first frames wait behind their loading. Main thread only.
#include <chrono>
#include <functional>
#include <string_view>

namespace quorvella::shell {

class StartupPacer {
public:
  // After this long the hidden pages load even if the first page never got that far.
  static constexpr auto longest_wait = std::chrono::seconds(3);

  explicit StartupPacer(std::function<void()> load_hidden_pages) : load_hidden_pages_(std::move(load_hidden_pages)) {}

  void first_page_loaded() { step(); }
  void waited_longest() { load_hidden(); }
  // A call from the first page that passed the access check. True for its first data load, whose answer's
  // delivery is then told by `first_data_delivered`.
  bool first_page_call(std::string_view name);
  void first_data_delivered();

private:
  void step();
  void load_hidden();

  std::function<void()> load_hidden_pages_;
  int steps_left_ = 2;
  // The page renders its first data once the answer is in, then calls the program from its effects, so its first
  // call after that answer says that render is done.
  enum class FirstData { not_asked, asked, answered, rendered } first_data_ = FirstData::not_asked;
  bool hidden_loading_ = false;
};

} // namespace quorvella::shell
