#pragma once
// Shared handling of the per-model rows and figures of a snapshot.
#include "core/model/snapshot.h"

#include <vector>

namespace quorvella::providers {

// Stable sort, largest `key` first; rows whose key is not a number go last, in the order they came.
void sort_rows_largest_first(std::vector<ModelUsageSummary>& rows, double ModelUsageSummary::*key);

// Replaces every non-finite figure of the snapshot and its rows with 0: a sum or quotient that
// overflowed tells the user nothing, and the store could not keep it either.
void zero_non_finite_figures(BalanceSnapshot& snapshot);

} // namespace quorvella::providers
