/*
 * Sorts model rows by a chosen figure and clears figures that are not finite. The clearing goes
 * through the record's field list, so a `double` listed there is covered without being named here.
 */
#include "core/providers/model_rows.h"

#include "core/json/record.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <type_traits>

namespace quorvella::providers {
namespace {

template <class R> void zero_non_finite_members(R& record) {
  std::apply(
      [&](const auto&... field) {
        auto zero = [&](const auto& f) {
          auto& member = record.*(f.member);
          // Only plain `double` members are tested; other types, optional doubles included, stay
          // as they are.
          if constexpr (std::is_same_v<std::remove_cvref_t<decltype(member)>, double>) {
            if (!std::isfinite(member))
              member = 0.0;
          }
        };
        (zero(field), ...);
      },
      json::Record<R>::fields);
}

} // namespace

void sort_rows_largest_first(std::vector<ModelUsageSummary>& rows, double ModelUsageSummary::*key) {
  if (rows.size() < 2)
    return;
  // NaN compares false with everything, which breaks the strict weak ordering `stable_sort` needs,
  // so such rows are parted off first.
  const auto numbers_end =
      std::stable_partition(rows.begin(), rows.end(), [&](const auto& row) { return !std::isnan(row.*key); });
  std::stable_sort(rows.begin(), numbers_end, [&](const auto& a, const auto& b) { return a.*key > b.*key; });
}

void zero_non_finite_figures(BalanceSnapshot& snapshot) {
  zero_non_finite_members(snapshot);
  for (auto& row : snapshot.models)
    zero_non_finite_members(row);
}

} // namespace quorvella::providers
