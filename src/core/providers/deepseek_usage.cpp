/*
 * Turns the platform's usage replies into month and day figures. Both summaries start at
 * `find_usage_object`, which finds the month's "total" entries and, by the clock's UTC+8 date,
 * today's "data"; they then walk each entry's "usage" list and add up its amounts. The amount
 * summary sorts them into counters by kind and builds sorted model rows, while the cost summary
 * adds them as money. An entry without a model name still counts in the month's sums but gets no
 * row or cost of its own.
 */
#include "core/providers/deepseek_usage.h"

#include "core/providers/deepseek_number.h"
#include "core/providers/model_rows.h"
#include "core/time/utc8.h"

#include <algorithm>
#include <string_view>

namespace quorvella::providers {
namespace {

// The array member `key` of an object, or nullptr.
const json::Value::Array* array_member(const json::Value& value, std::string_view key) {
  const json::Value* found = value.find(key);
  return found ? found->if_array() : nullptr;
}

const std::string* string_member(const json::Value& value, std::string_view key) {
  const json::Value* found = value.find(key);
  return found ? found->if_string() : nullptr;
}

// An entry without a textual "type" gives an empty kind, which matches no counter but counts as
// money in the cost summary.
std::string_view kind_of(const json::Value& entry) {
  const std::string* type = string_member(entry, "type");
  return type ? std::string_view(*type) : std::string_view();
}

// A JSON number is not an amount: only decimal texts count.
double amount_of(const json::Value& entry) {
  const std::string* amount = string_member(entry, "amount");
  // A missing or unreadable amount counts as 0, so one bad entry doesn't cost the whole summary.
  return amount ? deepseek_number(*amount).value_or(0) : 0;
}

// Returns a pointer into the caller's counts, so one lookup serves a model's, the month's and
// today's figures; it is valid only while `counts` lives. An unknown kind gives nullptr and is
// left out of the counts.
double* counter_for(DeepSeekUsageCounts& counts, std::string_view kind) {
  if (kind == "PROMPT_TOKEN")
    return &counts.prompt_tokens;
  if (kind == "PROMPT_CACHE_HIT_TOKEN")
    return &counts.cache_hit_tokens;
  if (kind == "PROMPT_CACHE_MISS_TOKEN")
    return &counts.cache_miss_tokens;
  if (kind == "RESPONSE_TOKEN")
    return &counts.response_tokens;
  if (kind == "REQUEST")
    return &counts.request_count;
  return nullptr;
}

// Calls `visit` with each element of the "usage" array of an entry (none when it has no such array).
template <class Visit> void for_each_usage(const json::Value& entry, Visit&& visit) {
  if (const auto* usage = array_member(entry, "usage")) {
    for (const auto& u : *usage)
      visit(u);
  }
}

std::optional<std::string> model_name(const json::Value& entry) {
  const std::string* model = string_member(entry, "model");
  if (!model || model->empty())
    return std::nullopt;
  return *model;
}

// Both pointers look into the reply given to `find_usage_object` and own nothing, so the reply
// must outlive them.
struct UsageObject {
  const json::Value::Array* total; // the model entries of the month
  const json::Value::Array* today; // the "data" of today's day entry, or nullptr
};

std::optional<UsageObject> find_usage_object(const json::Value& reply, const time::Clock& clock) {
  const json::Value* data = reply.find("data");
  if (!data)
    return std::nullopt;
  const json::Value* usage = data->find("biz_data");
  // The camel-case spelling is tried only when "biz_data" is not found.
  if (!usage)
    usage = data->find("bizData");
  if (!usage)
    return std::nullopt;
  if (const auto* list = usage->if_array()) {
    if (list->empty())
      return std::nullopt;
    // A list stands for its first element; later ones are not read.
    usage = &list->front();
  }
  const auto* total = array_member(*usage, "total");
  if (!total)
    return std::nullopt;

  // A day that isn't found is no failure: `today` stays null and the day's figures stay 0, whereas
  // a missing "total" gives no summary at all.
  const json::Value::Array* today = nullptr;
  if (const auto* days = array_member(*usage, "days")) {
    const std::string date = time::date_text(time::utc8_date(time::unix_now_secs(clock)));
    const auto match = std::find_if(days->begin(), days->end(), [&](const json::Value& day) {
      const std::string* d = string_member(day, "date");
      return d && *d == date;
    });
    if (match != days->end())
      today = array_member(*match, "data");
  }
  return UsageObject{total, today};
}

} // namespace

// Cache hits and misses are added on top of `prompt_tokens`: 100, 30 and 20 give 150, and 50
// response tokens then make `all_tokens` 200.
double input_tokens(const DeepSeekUsageCounts& c) {
  return c.prompt_tokens + c.cache_hit_tokens + c.cache_miss_tokens;
}
double all_tokens(const DeepSeekUsageCounts& c) {
  return input_tokens(c) + c.response_tokens;
}

std::optional<DeepSeekAmountSummary> summarize_deepseek_amount(const json::Value& reply, const time::Clock& clock) {
  const auto found = find_usage_object(reply, clock);
  if (!found)
    return std::nullopt;
  DeepSeekAmountSummary summary;
  std::vector<DeepSeekModelUsage> usage;
  for (const auto& entry : *found->total) {
    DeepSeekUsageCounts own;
    for_each_usage(entry, [&](const json::Value& u) {
      const std::string_view kind = kind_of(u);
      if (double* counter = counter_for(own, kind)) {
        // Read once and added twice, to the entry's own counts and to the month's; `counter_for`
        // knew this kind, so the second lookup can't give nullptr.
        const double amount = amount_of(u);
        *counter += amount;
        *counter_for(summary.month_counts, kind) += amount;
      }
    });
    if (auto name = model_name(entry))
      usage.push_back({std::move(*name), own});
  }
  if (found->today) {
    for (const auto& element : *found->today) {
      for_each_usage(element, [&](const json::Value& u) {
        if (double* counter = counter_for(summary.today_counts, kind_of(u)))
          *counter += amount_of(u);
      });
    }
  }
  summary.model_rows = deepseek_usage_to_model_rows(std::move(usage));
  sort_models_by_tokens(summary.model_rows);
  return summary;
}

std::optional<DeepSeekCostSummary> summarize_deepseek_cost(const json::Value& reply, const time::Clock& clock) {
  const auto found = find_usage_object(reply, clock);
  if (!found)
    return std::nullopt;
  // Every kind but "REQUEST" is money, also kinds this program does not know.
  const auto cost_of = [](const json::Value& u) { return kind_of(u) == "REQUEST" ? 0.0 : amount_of(u); };
  DeepSeekCostSummary summary;
  for (const auto& entry : *found->total) {
    double cost = 0;
    for_each_usage(entry, [&](const json::Value& u) {
      const double c = cost_of(u);
      cost += c;
      summary.month_cost += c;
    });
    if (auto name = model_name(entry))
      summary.model_costs[std::move(*name)] = cost;
  }
  if (found->today) {
    for (const auto& element : *found->today) {
      for_each_usage(element, [&](const json::Value& u) { summary.today_cost += cost_of(u); });
    }
  }
  return summary;
}

std::vector<ModelUsageSummary> deepseek_usage_to_model_rows(std::vector<DeepSeekModelUsage> usage) {
  std::vector<ModelUsageSummary> rows;
  rows.reserve(usage.size());
  for (auto& u : usage) {
    // The braces leave no plain member indeterminate, since figures such as `quotaUsd` are not
    // written here.
    ModelUsageSummary row{};
    row.modelName = std::move(u.model_name);
    row.tokenUsed = all_tokens(u.usage_counts);
    row.count = u.usage_counts.request_count;
    // The quota repeats the token sum, so sorting by either gives the same order.
    row.quota = row.tokenUsed;
    rows.push_back(std::move(row));
  }
  return rows;
}

void sort_models_by_tokens(std::vector<ModelUsageSummary>& rows) {
  sort_rows_largest_first(rows, &ModelUsageSummary::tokenUsed);
}

} // namespace quorvella::providers
