/*
 * Pairs two review records with tables of their JSON keys and declares the functions that convert
 * them. The save input has the first six fields of the full review in the same order but no
 * submittedAt, so it has no place for that time. The full review can be read from text or a parsed
 * value and written back; the input is declared for reading only.
 */
#pragma once
// Reviews of stations written on this device, and the input of save_station_review_record.
#include "core/json/record.h"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace quorvella {

struct LocalStationReviewRecord {
  std::string stationId;
  std::string stationName;
  std::string baseUrl;
  std::string stationType;
  std::int32_t rating = 0;
  std::string content;
  std::int64_t submittedAt = 0;

  // AppData holds a list of these reviews, and its own defaulted comparison would be deleted
  // without this one.
  friend bool operator==(const LocalStationReviewRecord&, const LocalStationReviewRecord&) = default;
};

struct SaveStationReviewRecordInput {
  std::string stationId;
  std::string stationName;
  std::string baseUrl;
  std::string stationType;
  std::int32_t rating = 0;
  std::string content;

  friend bool operator==(const SaveStationReviewRecordInput&, const SaveStationReviewRecordInput&) = default;
};

std::expected<LocalStationReviewRecord, std::string> deserialize_station_review(std::string_view text);
std::expected<std::vector<LocalStationReviewRecord>, std::string>
deserialize_station_review_list(std::string_view text);
// Command arguments: objects by key, arrays by position.
std::expected<LocalStationReviewRecord, std::string> station_review_from_value(const json::Value& value);
std::expected<std::vector<LocalStationReviewRecord>, std::string>
station_review_list_from_value(const json::Value& value);
std::expected<SaveStationReviewRecordInput, std::string> save_review_input_from_value(const json::Value& value);
std::string serialize_station_review(const LocalStationReviewRecord& review, json::Form form);

} // namespace quorvella

template <> struct quorvella::json::Record<quorvella::LocalStationReviewRecord> {
  using T = LocalStationReviewRecord;
  static constexpr std::string_view name = "LocalStationReviewRecord";
  // In array form the position counts: rating is element 4, content 5 and submittedAt 6. Moving a
  // row changes what such an argument means, even though an object read by key stays the same.
  static constexpr auto fields = std::tuple{
      field("stationId", &T::stationId),     field("stationName", &T::stationName), field("baseUrl", &T::baseUrl),
      field("stationType", &T::stationType), field("rating", &T::rating),           field("content", &T::content),
      field("submittedAt", &T::submittedAt),
  };
};

template <> struct quorvella::json::Record<quorvella::SaveStationReviewRecordInput> {
  using T = SaveStationReviewRecordInput;
  static constexpr std::string_view name = "SaveStationReviewRecordInput";
  // The rows keep the order of the full review, so array arguments for both records agree up to
  // content, element 5.
  static constexpr auto fields = std::tuple{
      field("stationId", &T::stationId),     field("stationName", &T::stationName), field("baseUrl", &T::baseUrl),
      field("stationType", &T::stationType), field("rating", &T::rating),           field("content", &T::content),
  };
};
