/*
 * A window's question opens with begin() and closes with end(); without that end() the label stays
 * refused.
 */
#include "core/app/pending_confirmations.h"

namespace quorvella::app {

std::expected<void, std::string> PendingConfirmations::begin(const std::string& label) {
  std::lock_guard lock(mutex_);
  if (open_.contains(label))
    return std::unexpected(std::string("上一个外部链接确认尚未完成"));
  if (auto at = declined_at_.find(label); at != declined_at_.end()) {
    // Declined at 100 s, a request at 104 s is refused; at 105 s it passes and the entry goes.
    if (clock_.now() - at->second < decline_quiet)
      return std::unexpected(std::string("外部链接刚被取消，请稍后再试"));
    declined_at_.erase(at);
  }
  open_.insert(label);
  return {};
}

void PendingConfirmations::end(const std::string& label, bool declined) {
  std::lock_guard lock(mutex_);
  open_.erase(label);
  if (declined)
    declined_at_.insert_or_assign(label, clock_.now());
}

} // namespace quorvella::app
