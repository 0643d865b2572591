// Station, snapshot, review and command-input records: their read rules, both forms and both modes.
#include "core/model/app_data.h"
#include "core/model/command_inputs.h"
#include "core/model/persistence_notice.h"
#include "core/model/review.h"
#include "core/model/snapshot.h"
#include "core/model/station.h"

#include <gtest/gtest.h>
#include <string>

namespace quorvella {
namespace {

// The message is compared whole, so a case fixes the wording of an error and, when read from text,
// its column as well.
struct Case {
  std::string input;
  std::string message; // or "ok"
};

// Reads straight from text, so errors carry line and column. argument_outcome takes the other way
// in, through a parsed Value, and its errors carry none.
template <class T> std::string text_outcome(const std::string& input) {
  const auto r = json::read<T>(input);
  return r ? "ok" : r.error();
}

template <class T> std::string argument_outcome(const std::string& input) {
  const auto v = json::parse_value(input);
  // The prefix keeps a syntax error in a case's own input from passing for the conversion error
  // the case expects.
  if (!v)
    return "parse: " + v.error();
  const auto r = json::from_value<T>(*v);
  return r ? "ok" : r.error();
}

// Twelve of the fifteen keys; authMode, loginUsername and loginPassword are left out because they
// have fallbacks. The text is 210 characters long, which the expected columns below depend on.
constexpr std::string_view kStation =
    R"({"id":"s","name":"n","baseUrl":"https://a.b","cookie":"","newApiUser":"","stationType":"newapi",)"
    R"("enabled":true,"refreshIntervalSec":60,"lowBalanceThreshold":5,"changeThreshold":1.5,"createdAt":-5,)"
    R"("updatedAt":7})";
// The same record by position. An array cannot skip a field in the middle, so the three omitted
// keys appear here as empty strings, after the empty cookie and newApiUser.
constexpr std::string_view kStationArray = R"(["s","n","https://a.b","","","","","","newapi",true,60,5,1.5,-5,7])";

// Changes the first occurrence of `replace`, which has to be present in kStation: otherwise find
// returns npos and std::string::replace throws. An empty `by` removes a key, provided `replace`
// includes its comma.
std::string station_with(std::string_view replace, std::string_view by) {
  std::string s(kStation);
  s.replace(s.find(replace), replace.size(), by);
  return s;
}

TEST(StationRecord, ReadsBothFormsAndWritesAllKeys) {
  const auto object = deserialize_station(kStation);
  ASSERT_TRUE(object) << object.error();
  // An absent authMode reads as empty text, which is also what the array gives in that place, so
  // the two forms can compare equal below.
  EXPECT_EQ(object->authMode.text(), "");
  EXPECT_EQ(object->lowBalanceThreshold, 5.0);
  EXPECT_EQ(object->createdAt, -5);
  EXPECT_EQ(*deserialize_station(kStationArray), *object);
  EXPECT_EQ(*station_from_value(*json::parse_value(kStationArray)), *object);
  // The three keys absent from the input are written with their empty values, and the threshold
  // read from 5 comes out as 5.0.
  EXPECT_EQ(json::write(*object, json::Form::answer),
            R"({"id":"s","name":"n","baseUrl":"https://a.b","cookie":"","newApiUser":"","authMode":"",)"
            R"("loginUsername":"","loginPassword":"","stationType":"newapi","enabled":true,"refreshIntervalSec":60,)"
            R"("lowBalanceThreshold":5.0,"changeThreshold":1.5,"createdAt":-5,"updatedAt":7})");
  // Keys in another order and a key outside the table read the same record.
  EXPECT_EQ(*deserialize_station(R"({"zz":[{}],"updatedAt":7,"createdAt":-5,"changeThreshold":1.5,)"
                                 R"("lowBalanceThreshold":5,"refreshIntervalSec":60,"enabled":true,)"
                                 R"("stationType":"newapi","newApiUser":"","cookie":"","baseUrl":"https://a.b",)"
                                 R"("name":"n","id":"s"})"),
            *object);
}

TEST(StationRecord, Refusals) {
  // Removing `"enabled":true,` takes 15 of the 210 characters, so the closing brace, where the
  // missing key is noticed, is at column 195. The second case drops both id and name, and id is
  // named as the earlier field. Five array elements give length 8: the three login fields are
  // filled in, then stationType has no fallback. A sixteenth element read from text is reported as
  // trailing characters at that element, column 67.
  const Case cases[] = {
      {station_with(R"("enabled":true,)", ""), "missing field `enabled` at line 1 column 195"},
      {station_with(R"("name":"n",)", "").replace(0, 5, "{\"x\""), "missing field `id` at line 1 column 198"},
      {station_with(R"("stationType")", R"("authMode":null,"stationType")"),
       "invalid type: null, expected a string at line 1 column 88"},
      {station_with(R"("id":"s")", R"("id":"s","id":"t")"), "duplicate field `id` at line 1 column 14"},
      {station_with(R"("refreshIntervalSec":60)", R"("refreshIntervalSec":-1)"),
       "invalid value: integer `-1`, expected u64 at line 1 column 134"},
      {station_with(R"("refreshIntervalSec":60)", R"("refreshIntervalSec":180.5)"),
       "invalid type: floating point `180.5`, expected u64 at line 1 column 137"},
      {station_with(R"("enabled":true)", R"("enabled":1)"),
       "invalid type: integer `1`, expected a boolean at line 1 column 107"},
      {R"(["s","n","https://a.b","",""])",
       "invalid length 8, expected struct Station with 15 elements at line 1 column 29"},
      {std::string(kStationArray).insert(kStationArray.size() - 1, ",0"), "trailing characters at line 1 column 67"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text_outcome<Station>(c.input), c.message) << c.input;

  // The surplus element is reported differently here: a parsed array knows its size, so the
  // message gives length 16 and not trailing characters.
  const Case arguments[] = {
      {R"(["s","n","https://a.b","",""])", "invalid length 8, expected struct Station with 15 elements"},
      {std::string(kStationArray).insert(kStationArray.size() - 1, ",0"),
       "invalid length 16, expected fewer elements in array"},
      {"[" + std::string(kStation) + ",\"x\"]", "invalid type: string \"x\", expected struct Station"},
      {"[" + std::string(kStation) + "," + station_with(R"("id":"s",)", "") + "]", "missing field `id`"},
  };
  // The cases are called one by one because the first two are read as a single station and the
  // last two as a list. An error inside a list does not say which element it came from.
  EXPECT_EQ(argument_outcome<Station>(arguments[0].input), arguments[0].message);
  EXPECT_EQ(argument_outcome<Station>(arguments[1].input), arguments[1].message);
  EXPECT_EQ(argument_outcome<std::vector<Station>>(arguments[2].input), arguments[2].message);
  EXPECT_EQ(argument_outcome<std::vector<Station>>(arguments[3].input), arguments[3].message);
  // The bracket, the first station of 210 characters and a comma make 212; the second station
  // without its id has 201, so its closing brace is at column 413. Reading stops there, before the
  // third station.
  EXPECT_EQ(deserialize_station_list("[" + std::string(kStation) + "," + station_with(R"("id":"s",)", "") + "," +
                                     std::string(kStation) + "]")
                .error(),
            "missing field `id` at line 1 column 413");
}

// Left without its closing brace so that a test can append more keys; whoever uses it must add the
// brace. It has the sixteen required keys out of twenty-five.
constexpr std::string_view kSnapshotHead =
    R"({"stationId":"s","stationName":"n","username":"u","currentBalance":1,"historicalConsumption":2,)"
    R"("requestCount":12,"statsCount":3,"totalQuota":4,"totalTokens":5,"averageRpm":6,"averageTpm":7,)"
    R"("quotaPerUnit":500000,"currency":"USD","models":[],"fetchedAt":9,"status":"failed")";

TEST(SnapshotRecords, DefaultsOptionalsAndRefusals) {
  const auto snap = json::read<BalanceSnapshot>(std::string(kSnapshotHead) + "}");
  ASSERT_TRUE(snap) << snap.error();
  EXPECT_EQ(snap->requestCount, 12.0);
  EXPECT_EQ(snap->todayCost, 0.0);
  EXPECT_FALSE(snap->errorMessage);
  EXPECT_FALSE(snap->apiStationName);
  // The searches look for keys that were not in the input: absent amounts are written as 0.0 and
  // absent optional texts as null, and both forms must read back to the same snapshot.
  const std::string written = serialize_balance_snapshot(*snap, json::Form::answer);
  EXPECT_NE(written.find(R"("todayRequestCount":0.0,"todayTokens":0.0)"), std::string::npos);
  EXPECT_NE(written.find(R"("models":[],)"), std::string::npos);
  EXPECT_NE(written.find(R"("errorMessage":null,"apiStationName":null})"), std::string::npos);
  EXPECT_EQ(*json::read<BalanceSnapshot>(written), *snap);
  EXPECT_EQ(*json::read<BalanceSnapshot>(serialize_balance_snapshot(*snap, json::Form::store)), *snap);

  const std::string head(kSnapshotHead);
  // Whole-number fields refuse 2.0 and 1e3 although their values are whole, and the message shows
  // 1e3 as 1000.0, the value and not its spelling. Eleven elements give length 18, since the next
  // seven fields fall back to zero and quotaPerUnit does not. With 24 elements, apiStationName is
  // missing and refused: an optional field may be absent from an object but not from an array.
  const Case cases[] = {
      {head + R"(,"errorMessage":null,"apiStationName":null})", "ok"},
      {head + R"(,"errorMessage":"e","x":{"y":[1]}})", "ok"},
      {R"({"currentBalance":null})", "invalid type: null, expected f64 at line 1 column 22"},
      {R"({"statsCount":2.0})", "invalid type: floating point `2.0`, expected u64 at line 1 column 17"},
      {R"({"statsCount":-1})", "invalid value: integer `-1`, expected u64 at line 1 column 16"},
      {R"({"fetchedAt":1.5})", "invalid type: floating point `1.5`, expected i64 at line 1 column 16"},
      {R"({"models":[{"lastUsedAt":1e3}]})", "invalid type: floating point `1000.0`, expected i64 at line 1 column 28"},
      {R"({"stationId":"s","stationName":"n","username":"u","currentBalance":1})",
       "missing field `historicalConsumption` at line 1 column 69"},
      {"[\"s\",\"n\",\"u\",1,2,3,4,5,6,7,8,0,0,0,0,0,0,0,1,\"USD\",[],9,\"success\",null]",
       "invalid length 24, expected struct BalanceSnapshot with 25 elements at line 1 column 71"},
      {"[\"s\",\"n\",\"u\",1,2,3,4,5,6,7,8]",
       "invalid length 18, expected struct BalanceSnapshot with 25 elements at line 1 column 29"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text_outcome<BalanceSnapshot>(c.input), c.message) << c.input;

  // This record has no fallbacks, so an array one element short is refused at its own length, 6,
  // and an object must have all seven keys.
  const Case others[] = {
      {R"(["m",1,2,3,4,5,6])", "ok"},
      {R"(["m",1,2,3,4,5])", "invalid length 6, expected struct ModelUsageSummary with 7 elements at line 1 column 15"},
      {R"({"modelName":"m","tokenUsed":1,"count":2,"quota":3,"quotaUsd":4,"ratio":5})",
       "missing field `lastUsedAt` at line 1 column 74"},
  };
  for (const auto& c : others)
    EXPECT_EQ(text_outcome<ModelUsageSummary>(c.input), c.message) << c.input;

  std::string history = "[";
  // Puts 2000 good points before one whose balance is a text, so the fault lies far into the input
  // and must still fail the whole list. The bad point is added after the loop, which leaves no
  // comma before the closing bracket.
  for (int i = 0; i < 2000; ++i)
    history += R"({"stationId":"s","currency":"USD","balance":1.5,"fetchedAt":1},)";
  history += R"({"stationId":"s","currency":"USD","balance":"1.5","fetchedAt":1}])";
  const auto bad = json::read<std::vector<BalanceHistoryPoint>>(history);
  ASSERT_FALSE(bad);
  // The first 58 characters end just after "column ", so the column number itself is not compared.
  EXPECT_EQ(bad.error().substr(0, 58), "invalid type: string \"1.5\", expected f64 at line 1 column ");

  const BalanceHistoryPoint point{"s", "CNY", -1.25, 3};
  EXPECT_EQ(serialize_balance_history_point(point, json::Form::answer),
            R"({"stationId":"s","currency":"CNY","balance":-1.25,"fetchedAt":3})");
  EXPECT_EQ(serialize_persistence_notice({"warning", "m\n"}), R"({"level":"warning","message":"m\n"})");
}

// Written exactly as the writer would: keys in field order, no spaces, all fields present. The
// test compares the written review with this text directly, so any other layout here would fail
// it.
constexpr std::string_view kReview =
    R"({"stationId":"s","stationName":"n","baseUrl":"https://a.b","stationType":"newapi","rating":4,)"
    R"("content":"good","submittedAt":-9})";

TEST(ReviewRecords, ReadRulesInBothModes) {
  const auto review = deserialize_station_review(kReview);
  ASSERT_TRUE(review) << review.error();
  EXPECT_EQ(review->submittedAt, -9);
  EXPECT_EQ(serialize_station_review(*review, json::Form::answer), kReview);
  EXPECT_EQ(*deserialize_station_review(R"(["s","n","https://a.b","newapi",4,"good",-9])"), *review);

  // The rating must fit 32 signed bits: 2147483648 is one above the largest value and is refused
  // as a value, while 4.0 is refused as a type. With several keys absent, stationId is named as
  // the first field.
  const Case cases[] = {
      {R"({"rating":4.0})", "invalid type: floating point `4.0`, expected i32 at line 1 column 13"},
      {R"({"rating":"4"})", "invalid type: string \"4\", expected i32 at line 1 column 13"},
      {R"({"rating":null})", "invalid type: null, expected i32 at line 1 column 14"},
      {R"({"rating":2147483648})", "invalid value: integer `2147483648`, expected i32 at line 1 column 20"},
      {R"({"rating":0,"stationName":"n"})", "missing field `stationId` at line 1 column 30"},
      {R"({"stationId":"a","stationId":"b"})", "duplicate field `stationId` at line 1 column 28"},
      {R"(["s","n","https://a.b","newapi",4,"good"])",
       "invalid length 6, expected struct LocalStationReviewRecord with 7 elements at line 1 column 41"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text_outcome<LocalStationReviewRecord>(c.input), c.message) << c.input;

  // submittedAt is not one of this input's six fields, so a text there is skipped, though the
  // stored review wants a number. Reading sets no scale for the rating either: 9 is accepted.
  const auto input = save_review_input_from_value(
      *json::parse_value(R"({"stationId":"s","stationName":"n","baseUrl":"b","stationType":"t","rating":9,)"
                         R"("content":"","submittedAt":"skipped"})"));
  ASSERT_TRUE(input) << input.error();
  EXPECT_EQ(input->rating, 9);
  EXPECT_EQ(save_review_input_from_value(*json::parse_value(R"({"stationId":"s","stationName":"n","baseUrl":"b",)"
                                                            R"("stationType":"t","rating":1})"))
                .error(),
            "missing field `content`");
  // Five elements end before content, which has no fallback, so the length reported is 5.
  EXPECT_EQ(save_review_input_from_value(*json::parse_value(R"(["s","n","b","t",1])")).error(),
            "invalid length 5, expected struct SaveStationReviewRecordInput with 6 elements");
  EXPECT_EQ(station_review_list_from_value(*json::parse_value("[5]")).error(),
            "invalid type: integer `5`, expected struct LocalStationReviewRecord");
}

TEST(CommandInputs, ImportLoginAndUpdatePayload) {
  const std::string settings =
      R"({"globalRefreshIntervalSec":180,"alwaysOnTop":true,"opacity":0.82,"statsRangeHours":25,"defaultTime":"h"})";
  // localStationReviews may be left out, as a key or as the third element, but a null is refused.
  // One element is too few because stations has no fallback, and four are more than the three
  // fields.
  const Case imports[] = {
      {R"({"settings":)" + settings + R"(,"stations":[]})", "ok"},
      {R"({"settings":)" + settings + R"(,"stations":[],"localStationReviews":null})",
       "invalid type: null, expected a sequence"},
      {R"({"localStationReviews":[]})", "missing field `settings`"},
      {R"({"settings":5,"stations":[]})", "invalid type: integer `5`, expected struct AppSettings"},
      {R"({"settings":)" + settings + R"(,"stations":{}})", "invalid type: map, expected a sequence"},
      {"[" + settings + ",[]]", "ok"},
      {"[" + settings + "]", "invalid length 1, expected struct AppDataImport with 3 elements"},
      {"[" + settings + ",[],[],[]]", "invalid length 4, expected fewer elements in array"},
  };
  for (const auto& c : imports)
    EXPECT_EQ(argument_outcome<AppDataImport>(c.input), c.message) << c.input;
  // A reviews list left out reads as an empty one, so the result does not tell it apart from a
  // list given as [].
  EXPECT_TRUE(app_data_import_from_value(*json::parse_value("[" + settings + ",[]]"))->localStationReviews.empty());

  EXPECT_EQ(newapi_login_input_from_value(*json::parse_value(R"({"baseUrl":"b","username":"u","password":5})")).error(),
            "invalid type: integer `5`, expected a string");
  // An array is read in field order, baseUrl, username, password, so the third text is the
  // password.
  EXPECT_EQ(newapi_login_input_from_value(*json::parse_value(R"(["b","u","p"])"))->password, "p");

  const auto payload = update_window_payload_from_value(
      *json::parse_value(R"({"mode":"required","currentVersion":"1","latestVersion":"2","minSupportedVersion":"2",)"
                         R"("notes":["a","b"],"primaryUpdateLink":"https://x"})"));
  ASSERT_TRUE(payload) << payload.error();
  EXPECT_FALSE(payload->fallbackUpdateLink);
  // The two optional fields were absent from the input and are still written, as null, so the
  // written payload has all eight keys.
  EXPECT_EQ(serialize_update_window_payload(*payload),
            R"({"mode":"required","currentVersion":"1","latestVersion":"2","minSupportedVersion":"2",)"
            R"("notes":["a","b"],"primaryUpdateLink":"https://x","fallbackUpdateLink":null,"errorMessage":null})");
  // Null fills the place of an optional field in an array, but leaving the last one off is refused
  // at length 7, whereas the object above could omit errorMessage.
  const Case payloads[] = {
      {R"(["required","1","2","2",[],"l",null,null])", "ok"},
      {R"(["required","1","2","2",[],"l",null])",
       "invalid length 7, expected struct UpdateWindowPayload with 8 elements"},
      {R"({"mode":"m","currentVersion":"1","latestVersion":"2","minSupportedVersion":"2","notes":"a",)"
       R"("primaryUpdateLink":"l"})",
       "invalid type: string \"a\", expected a sequence"},
  };
  for (const auto& c : payloads)
    EXPECT_EQ(argument_outcome<UpdateWindowPayload>(c.input), c.message) << c.input;
  EXPECT_EQ(clone_update_window_payload(*payload), *payload);
}

} // namespace
} // namespace quorvella
