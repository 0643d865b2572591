/*
 * Saves one review per station after cleaning and checking the input. The checks that need only
 * the input run before the lock is taken; the search for an earlier review and the append then
 * share one lock, so two submissions at the same moment cannot both get through. The answer is
 * built from a copy once the lock is released.
 */
#include "core/commands/station_reviews.h"

#include "core/commands/answers.h"
#include "core/text/unicode.h"
#include "core/url/station_address.h"

#include <algorithm>

namespace quorvella::commands {
namespace {

// Both limits are inclusive and count code points, not bytes: four Chinese characters pass,
// although they take twelve bytes in UTF-8.
constexpr std::size_t min_content = 4;
constexpr std::size_t max_content = 120;

// The checks that need no data, in their order; the first failure is the answer.
std::expected<void, std::string> check_review(const LocalStationReviewRecord& r) {
  if (r.stationId.empty())
    return std::unexpected(std::string("缺少中转站 ID，无法保存本机评价记录。"));
  if (r.baseUrl.empty())
    return std::unexpected(std::string("缺少中转站地址，无法保存本机评价记录。"));
  if (r.rating < 1 || r.rating > 5)
    return std::unexpected(std::string("评分必须在 1 到 5 星之间。"));
  const std::size_t length = text::code_point_count(r.content);
  if (length < min_content)
    return std::unexpected(std::string("评价内容至少需要 4 个字符。"));
  if (length > max_content)
    return std::unexpected(std::string("评价内容请控制在 120 个字符以内。"));
  return {};
}

} // namespace

bridge::Answer save_station_review_record(CommandContext& env, SaveStationReviewRecordInput input,
                                          app::AppState& state) {
  // Cleaned before it is checked, so an id of blanks counts as missing and padding does not help
  // content reach its minimum. The final 0 is the submission time, filled in later.
  LocalStationReviewRecord review{text::trim_copy(input.stationId),
                                  text::trim_copy(input.stationName),
                                  url::station_origin(input.baseUrl),
                                  text::trim_copy(input.stationType),
                                  input.rating,
                                  text::trim_copy(input.content),
                                  0};
  if (auto checked = check_review(review); !checked)
    return std::unexpected(checked.error());
  const DataCopy copy = [&]() -> DataCopy {
    auto data = state.app_data->lock();
    const bool duplicate = std::ranges::any_of(data->localStationReviews, [&](const LocalStationReviewRecord& r) {
      // Either match is enough. The stored address goes through station_origin as the new one did,
      // so the two are compared in the same form.
      return r.stationId == review.stationId || url::station_origin(r.baseUrl) == review.baseUrl;
    });
    if (duplicate)
      return std::unexpected(std::string("当前设备已经提交过该中转站评价，不能重复提交。"));
    review.submittedAt = time::unix_now_secs(env.refresh.store.clock);
    return append_save_announce_copy(env, state, data, &AppData::localStationReviews, std::move(review));
  }();
  return app_data_answer(env, copy);
}

} // namespace quorvella::commands
