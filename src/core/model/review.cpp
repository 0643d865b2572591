/*
 * Reads reviews, one or a list, from JSON text or from a parsed value, reads the save command's
 * input from a parsed value, and writes one review back in a chosen form. Each function only names
 * the type for the shared record code; on failure the caller gets an error text in place of a
 * record.
 */
#include "core/model/review.h"

namespace quorvella {

std::expected<LocalStationReviewRecord, std::string> deserialize_station_review(std::string_view text) {
  return json::read<LocalStationReviewRecord>(text);
}

std::expected<std::vector<LocalStationReviewRecord>, std::string>
deserialize_station_review_list(std::string_view text) {
  return json::read<std::vector<LocalStationReviewRecord>>(text);
}

std::expected<LocalStationReviewRecord, std::string> station_review_from_value(const json::Value& value) {
  return json::from_value<LocalStationReviewRecord>(value);
}

std::expected<std::vector<LocalStationReviewRecord>, std::string>
station_review_list_from_value(const json::Value& value) {
  return json::from_value<std::vector<LocalStationReviewRecord>>(value);
}

std::expected<SaveStationReviewRecordInput, std::string> save_review_input_from_value(const json::Value& value) {
  return json::from_value<SaveStationReviewRecordInput>(value);
}

std::string serialize_station_review(const LocalStationReviewRecord& review, json::Form form) {
  return json::write(review, form);
}

} // namespace quorvella
