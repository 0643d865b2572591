#pragma once
// The month's and today's figures of the DeepSeek platform usage replies ("/api/v0/usage/amount" and
// "/api/v0/usage/cost"). Pure functions of the reply value and the clock; a reply without the expected structure gives
// no summary.
#include "core/json/value.h"
#include "core/model/snapshot.h"
#include "core/time/clock.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvella::providers {

struct DeepSeekUsageCounts {
  double prompt_tokens = 0;
  double cache_hit_tokens = 0;
  double cache_miss_tokens = 0;
  double response_tokens = 0;
  double request_count = 0;
};

struct DeepSeekModelUsage {
  std::string model_name;
  DeepSeekUsageCounts usage_counts;
};

struct DeepSeekAmountSummary {
  std::vector<ModelUsageSummary> model_rows;
  DeepSeekUsageCounts month_counts;
  DeepSeekUsageCounts today_counts;
};

struct DeepSeekCostSummary {
  std::map<std::string, double> model_costs;
  double month_cost = 0;
  double today_cost = 0;
};

std::optional<DeepSeekAmountSummary> summarize_deepseek_amount(const json::Value& reply, const time::Clock& clock);
std::optional<DeepSeekCostSummary> summarize_deepseek_cost(const json::Value& reply, const time::Clock& clock);

std::vector<ModelUsageSummary> deepseek_usage_to_model_rows(std::vector<DeepSeekModelUsage> usage);
// Stable, largest `tokenUsed` first.
void sort_models_by_tokens(std::vector<ModelUsageSummary>& rows);

// Token sums in the order the figures are built from.
double input_tokens(const DeepSeekUsageCounts& c);
double all_tokens(const DeepSeekUsageCounts& c);

} // namespace quorvella::providers
