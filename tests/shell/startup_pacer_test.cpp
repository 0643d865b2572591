/*
 * Feeds a StartupPacer sequences of startup events and checks on which event it runs the callback
 * that loads the hidden pages. A case pairs its events with the expected index, and the callback
 * records the index being handled, so one comparison covers both when the load happens and how
 * often.
 */
#include "shell/startup_pacer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quorvella::shell {
namespace {

// What happens at the start, as the shell tells the pacer.
enum class Event { loaded, data_call, other_call, data_delivered, waited };

struct Case {
  std::string name;
  std::vector<Event> events;
  int loads_at; // index of the event on which the hidden pages start loading, -1 for none
};

TEST(StartupPacer, LoadsTheHiddenPagesOnceTheFirstPageHasLoadedAndDrawnItsFirstData) {
  using enum Event;
  // Two conditions must both hold, in either order: the first page has loaded, and a call has come
  // after the data was delivered. In the second case the call at index 2 meets one of them, and
  // the load ending at index 3 meets the other and triggers the callback. The longest wait
  // triggers it without either.
  const std::vector<Case> cases = {
      {"loaded, answered, then the call that says drawn", {loaded, data_call, data_delivered, other_call}, 3},
      {"drawn before the load ended", {data_call, data_delivered, other_call, loaded}, 3},
      {"a second data load counts as the call after the render", {loaded, data_call, data_delivered, data_call}, 3},
      {"calls before the data load do not count", {other_call, loaded, other_call, data_call}, -1},
      {"a call while the answer is out says nothing", {loaded, data_call, other_call, data_call}, -1},
      {"answered but never drawn", {loaded, data_call, data_delivered}, -1},
      {"drawn but never loaded", {data_call, data_delivered, other_call, other_call}, -1},
      {"the longest wait when nothing came", {waited}, 0},
      {"the longest wait after a half start", {loaded, data_call, waited}, 2},
      {"the longest wait after the pages came", {loaded, data_call, data_delivered, other_call, waited}, 3},
      {"and no second load when the start finishes after the wait",
       {waited, loaded, data_call, data_delivered, other_call},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> loads;
    int at = 0;
    // Captures the index by reference, so it must be declared before the pacer and outlive the
    // loop.
    StartupPacer pacer([&] { loads.push_back(at); });
    bool data_asked = false;
    for (; at < static_cast<int>(c.events.size()); ++at) {
      switch (c.events[at]) {
      case loaded:
        pacer.first_page_loaded();
        break;
      case data_call:
        // Only the first data load is the one the pages wait for.
        EXPECT_EQ(pacer.first_page_call("get_app_data"), !data_asked) << "event " << at;
        // Set after the check above, so the first data call expects true and later ones false.
        data_asked = true;
        break;
      case other_call:
        EXPECT_FALSE(pacer.first_page_call("get_machine_uuid")) << "event " << at;
        break;
      case data_delivered:
        pacer.first_data_delivered();
        break;
      case waited:
        pacer.waited_longest();
        break;
      }
    }
    // Compares the whole list: a second load would add an entry and fail, and -1 demands an empty
    // list.
    EXPECT_EQ(loads, c.loads_at < 0 ? std::vector<int>{} : std::vector<int>{c.loads_at});
  }
}

} // namespace
} // namespace quorvella::shell
