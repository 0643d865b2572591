// The store document and the settings: read defaults, required keys, both writer forms.
#include "core/model/app_data.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace quorvella {
namespace {

// The five keys that have no fallback, with the same values a default AppSettings holds; the tests
// compare against that, so a changed default must be changed here too. The text is 108 characters
// long, and the expected columns below count on it.
constexpr std::string_view kRequiredSettings =
    R"({"globalRefreshIntervalSec":180,"alwaysOnTop":true,"opacity":0.82,"statsRangeHours":25,"defaultTime":"hour"})";

// Puts `extra` just before the closing brace, so it must bring its own leading comma. With
// `,"opacity":1` the insertion starts after 107 characters and the repeated key ends at column
// 117, where the duplicate is reported.
std::string settings_with(std::string_view extra) {
  std::string s(kRequiredSettings);
  s.insert(s.size() - 1, extra);
  return s;
}

TEST(AppSettings, ReadDefaultsAndRefusals) {
  const auto only_required = deserialize_app_settings(kRequiredSettings);
  ASSERT_TRUE(only_required) << only_required.error();
  // Eight of the thirteen fields are absent from the input, so this holds only while their read
  // fallbacks agree with the values of a default-constructed AppSettings.
  EXPECT_EQ(*only_required, AppSettings{});

  // Keys may come in another order than they are written in, a whole number is accepted for a
  // floating field, and an empty defaultTime is kept as it is and not replaced by "hour".
  const AppSettings reversed = *deserialize_app_settings(
      R"({"widgetAutoHideEnabled":true,"lowBalancePopupEnabled":true,"autoLaunchEnabled":false,"defaultTime":"",)"
      R"("statsRangeHours":1,"opacity":1,"alwaysOnTop":false,"globalRefreshIntervalSec":5})");
  EXPECT_TRUE(reversed.widgetAutoHideEnabled);
  EXPECT_FALSE(reversed.autoLaunchEnabled);
  EXPECT_EQ(reversed.opacity, 1.0);
  EXPECT_EQ(reversed.defaultTime, "");

  // Columns point at the last character read when the error is found: the closing brace for a
  // missing key, the end of the value for a wrong type. Among several missing keys the first in
  // field order is named, so alwaysOnTop is reported and opacity is not. In an array, fields with
  // a fallback are filled in when elements run out: [180,true] lacks the third to sixth, which
  // have one, and stops at opacity, hence length 6. Nine elements are enough, since the last four
  // fields have fallbacks.
  const struct {
    std::string input;
    std::string message;
  } cases[] = {
      {"{}", "missing field `globalRefreshIntervalSec` at line 1 column 2"},
      {R"({"globalRefreshIntervalSec":1,"statsRangeHours":1,"defaultTime":"x"})",
       "missing field `alwaysOnTop` at line 1 column 68"},
      {settings_with(R"(,"refreshConcurrency":null)"), "invalid type: null, expected u64 at line 1 column 133"},
      {R"({"globalRefreshIntervalSec":-5})", "invalid value: integer `-5`, expected u64 at line 1 column 30"},
      {R"({"globalRefreshIntervalSec":1,"statsRangeHours":25.5})",
       "invalid type: floating point `25.5`, expected u64 at line 1 column 52"},
      {settings_with(R"(,"extra":{"list":[1,[2,{}]]})"), "ok"},
      {settings_with(R"(,"opacity":1)"), "duplicate field `opacity` at line 1 column 117"},
      {"[180,true]", "invalid length 6, expected struct AppSettings with 13 elements at line 1 column 10"},
      {"[180,true,true,true,false,false,0.82,25,\"hour\"]", "ok"},
      {"\"x\"", "invalid type: string \"x\", expected struct AppSettings at line 1 column 3"},
  };
  for (const auto& c : cases) {
    const auto r = deserialize_app_settings(c.input);
    EXPECT_EQ(r ? "ok" : r.error(), c.message) << c.input;
  }
}

TEST(AppSettings, ArgumentReaderTakesBothFormsWithoutPositions) {
  // These go through a parsed Value, which has no text positions to report. The same rule gives
  // length 6 for two elements, while a surplus is counted whole: 14 against 13 fields. In the last
  // case the text has opacity first, yet alwaysOnTop is the one refused, so text order does not
  // decide the error; the wrong type is also reported ahead of the required keys that are absent.
  const struct {
    std::string input;
    std::string message;
  } cases[] = {
      {std::string(kRequiredSettings), "ok"},
      {"[180,true]", "invalid length 6, expected struct AppSettings with 13 elements"},
      {"[180,true,true,true,false,false,0.82,25,\"hour\",3,true,true,true,true]",
       "invalid length 14, expected fewer elements in array"},
      {"true", "invalid type: boolean `true`, expected struct AppSettings"},
      {R"({"opacity":"x","alwaysOnTop":"y"})", "invalid type: string \"y\", expected a boolean"},
  };
  for (const auto& c : cases) {
    const auto r = app_settings_from_value(*json::parse_value(c.input));
    EXPECT_EQ(r ? "ok" : r.error(), c.message) << c.input;
  }
}

TEST(AppData, DefaultsAndRequiredLists) {
  // Three of the seven keys are required. The four left out must fall back to exactly what
  // default_app_data() holds.
  const std::string three = R"({"stations":[],"settings":)" + std::string(kRequiredSettings) + R"(,"snapshots":[]})";
  const auto r = deserialize_app_data(three);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, default_app_data());

  // A fallback covers an absent key, not a null one, as balanceHistory shows. [[]] stops at length
  // 1 because settings, the second field, has no fallback. In the last case the bad byte under the
  // unknown key "x" is passed over, and the one in the kept list is refused at its closing quote,
  // byte 57, ahead of the missing settings.
  const struct {
    std::string input;
    std::string message;
  } cases[] = {
      {R"({"stations":[],"settings":)" + std::string(kRequiredSettings) + "}",
       "missing field `snapshots` at line 1 column 135"},
      {R"({"stations":[],"balanceHistory":null})", "invalid type: null, expected a sequence at line 1 column 36"},
      {"[[]]", "invalid length 1, expected struct AppData with 7 elements at line 1 column 4"},
      {R"({"stations":[],"stations":[]})", "duplicate field `stations` at line 1 column 25"},
      {R"({"stations":[null]})", "invalid type: null, expected struct Station at line 1 column 17"},
      // The store is read from bytes: invalid UTF-8 in a kept text is refused, in a skipped one not.
      {"{\"stations\":[],\"x\":\"\xFF\",\"readForceReminderUpdatedAts\":[\"\xC3\"]}",
       "invalid unicode code point at line 1 column 57"},
  };
  for (const auto& c : cases) {
    const auto d = deserialize_app_data(c.input);
    EXPECT_EQ(d ? "ok" : d.error(), c.message) << c.input;
  }
}

// Fills one entry in each list, with values that exercise the writer: a quote, a backslash, a
// newline, non-ASCII text, a negative time, whole doubles and amounts that need an exponent.
// Members not set here keep their defaults and show up in the expected text as 0.0 or null, so a
// change to this record needs the same change there.
AppData sample_data() {
  AppData data = default_app_data();
  Station s;
  s.id = "s1";
  s.name = "Relay \"one\"";
  s.baseUrl = "https://relay.example";
  s.cookie = "session=abc";
  s.newApiUser = "42";
  s.authMode = AuthMode::login;
  s.loginUsername = "user";
  s.loginPassword = "p\\w";
  s.stationType = StationType::newapi;
  s.enabled = true;
  s.refreshIntervalSec = 300;
  s.lowBalanceThreshold = 5;
  s.changeThreshold = 0.5;
  s.createdAt = -5;
  s.updatedAt = 1700000000;
  data.stations.push_back(s);
  BalanceSnapshot snap;
  snap.stationId = "s1";
  snap.stationName = "Relay";
  snap.username = "\xE7\x94\xA8\xE6\x88\xB7";
  snap.currentBalance = 12.5;
  snap.statsCount = 2;
  snap.quotaPerUnit = 500000;
  snap.currency = "USD";
  // Filled by position, so the values follow the member order: 1e16 is tokenUsed, 3 the count, 0.1
  // the quota, 1e-6 quotaUsd, 0 the ratio and the last one lastUsedAt.
  snap.models.push_back({"gpt", 1e16, 3, 0.1, 1e-6, 0, 1700000000});
  snap.fetchedAt = 1700000001;
  snap.status = SnapshotStatus::success;
  snap.apiStationName = "Site";
  data.snapshots.push_back(snap);
  data.balanceHistory.push_back({"s1", "USD", 12.5, 1700000001});
  data.localStationReviews.push_back({"s1", "Relay", "https://relay.example", "newapi", 5, "good\nstation", 9});
  data.readForceReminderUpdatedAts.push_back("2024-01-01");
  return data;
}

// The expected text fixes key order, indentation, number forms and the absence of a final newline.
// Renaming or moving a field fails here, which is the signal that stored documents would change
// too.
TEST(AppData, GoldenStoreForm) {
  const std::string expected = R"({
  "stations": [
    {
      "id": "s1",
      "name": "Relay \"one\"",
      "baseUrl": "https://relay.example",
      "cookie": "session=abc",
      "newApiUser": "42",
      "authMode": "login",
      "loginUsername": "user",
      "loginPassword": "p\\w",
      "stationType": "newapi",
      "enabled": true,
      "refreshIntervalSec": 300,
      "lowBalanceThreshold": 5.0,
      "changeThreshold": 0.5,
      "createdAt": -5,
      "updatedAt": 1700000000
    }
  ],
  "settings": {
    "globalRefreshIntervalSec": 180,
    "alwaysOnTop": true,
    "autoLaunchEnabled": true,
    "widgetEnabled": true,
    "widgetAutoHideEnabled": false,
    "lowBalancePopupEnabled": false,
    "opacity": 0.82,
    "statsRangeHours": 25,
    "defaultTime": "hour",
    "refreshConcurrency": 3,
    "androidBackgroundRefreshEnabled": true,
    "androidLowBalanceNotificationEnabled": true,
    "androidForceReminderNotificationEnabled": true
  },
  "snapshots": [
    {
      "stationId": "s1",
      "stationName": "Relay",
      "username": "用户",
      "currentBalance": 12.5,
      "historicalConsumption": 0.0,
      "requestCount": 0.0,
      "statsCount": 2,
      "totalQuota": 0.0,
      "totalTokens": 0.0,
      "averageRpm": 0.0,
      "averageTpm": 0.0,
      "todayRequestCount": 0.0,
      "todayTokens": 0.0,
      "todayInputTokens": 0.0,
      "todayOutputTokens": 0.0,
      "todayActualCost": 0.0,
      "todayCost": 0.0,
      "averageResponseMs": 0.0,
      "quotaPerUnit": 500000.0,
      "currency": "USD",
      "models": [
        {
          "modelName": "gpt",
          "tokenUsed": 1e16,
          "count": 3.0,
          "quota": 0.1,
          "quotaUsd": 1e-6,
          "ratio": 0.0,
          "lastUsedAt": 1700000000
        }
      ],
      "fetchedAt": 1700000001,
      "status": "success",
      "errorMessage": null,
      "apiStationName": "Site"
    }
  ],
  "securityNoticeAcknowledged": false,
  "balanceHistory": [
    {
      "stationId": "s1",
      "currency": "USD",
      "balance": 12.5,
      "fetchedAt": 1700000001
    }
  ],
  "localStationReviews": [
    {
      "stationId": "s1",
      "stationName": "Relay",
      "baseUrl": "https://relay.example",
      "stationType": "newapi",
      "rating": 5,
      "content": "good\nstation",
      "submittedAt": 9
    }
  ],
  "readForceReminderUpdatedAts": [
    "2024-01-01"
  ]
})";
  const AppData data = sample_data();
  EXPECT_EQ(write_store_json(data), expected);
  // Reading the literal, not the writer's output, shows the reader accepts this exact text even if
  // writer and reader were changed together. The next line makes the same trip through the compact
  // form.
  EXPECT_EQ(*deserialize_app_data(expected), data);
  EXPECT_EQ(*deserialize_app_data(app_data_to_json(data)), data);
  // With defaults, empty lists stay on one line as [] while settings is still written out in full,
  // fallback values included.
  EXPECT_EQ(write_store_json(default_app_data()),
            "{\n  \"stations\": [],\n  \"settings\": {\n    \"globalRefreshIntervalSec\": 180,\n    \"alwaysOnTop\": "
            "true,\n    \"autoLaunchEnabled\": true,\n    \"widgetEnabled\": true,\n    \"widgetAutoHideEnabled\": "
            "false,\n    \"lowBalancePopupEnabled\": false,\n    \"opacity\": 0.82,\n    \"statsRangeHours\": 25,\n    "
            "\"defaultTime\": \"hour\",\n    \"refreshConcurrency\": 3,\n    \"androidBackgroundRefreshEnabled\": "
            "true,\n    \"androidLowBalanceNotificationEnabled\": true,\n    "
            "\"androidForceReminderNotificationEnabled\": true\n  },\n  \"snapshots\": [],\n  "
            "\"securityNoticeAcknowledged\": false,\n  \"balanceHistory\": [],\n  \"localStationReviews\": [],\n  "
            "\"readForceReminderUpdatedAts\": []\n}");
}

// Fields that equal their fallback are written all the same, so whoever receives an answer sees
// the full set of settings without knowing the defaults.
TEST(AppData, AnswerFormIsCompact) {
  EXPECT_EQ(
      app_data_to_json(default_app_data()),
      R"({"stations":[],"settings":{"globalRefreshIntervalSec":180,"alwaysOnTop":true,"autoLaunchEnabled":true,)"
      R"("widgetEnabled":true,"widgetAutoHideEnabled":false,"lowBalancePopupEnabled":false,"opacity":0.82,)"
      R"("statsRangeHours":25,"defaultTime":"hour","refreshConcurrency":3,"androidBackgroundRefreshEnabled":true,)"
      R"("androidLowBalanceNotificationEnabled":true,"androidForceReminderNotificationEnabled":true},)"
      R"("snapshots":[],"securityNoticeAcknowledged":false,"balanceHistory":[],"localStationReviews":[],)"
      R"("readForceReminderUpdatedAts":[]})");
}

// A save must never write what the next load refuses: the store form writes a non-finite amount as
// 0.0, while answers show null.
TEST(AppData, NonFiniteAmountsStayLoadable) {
  // The three values sit at different depths: in a snapshot, in a model inside it, and in a
  // station. A null in any of them would make the whole document unreadable, since a floating
  // field refuses null.
  AppData data = sample_data();
  data.snapshots[0].currentBalance = std::numeric_limits<double>::quiet_NaN();
  data.snapshots[0].models[0].ratio = std::numeric_limits<double>::infinity();
  data.stations[0].changeThreshold = -std::numeric_limits<double>::infinity();
  const auto loaded = deserialize_app_data(write_store_json(data));
  ASSERT_TRUE(loaded) << loaded.error();
  // The amount is replaced, not restored: NaN went in and 0.0 comes back. The answer form is
  // checked last to show that the same record still gives null there.
  EXPECT_EQ(loaded->snapshots[0].currentBalance, 0.0);
  EXPECT_EQ(loaded->snapshots[0].models[0].ratio, 0.0);
  EXPECT_NE(app_data_to_json(data).find(R"("currentBalance":null)"), std::string::npos);
}

TEST(AppData, CloneIsIndependent) {
  const AppData data = sample_data();
  AppData copy = clone_app_data(data);
  // The copy is changed at two depths, a text in a station and the model list inside a snapshot,
  // so a copy that shared either of them with the source would be caught.
  copy.stations[0].name = "changed";
  copy.snapshots[0].models.clear();
  EXPECT_EQ(data.stations[0].name, "Relay \"one\"");
  EXPECT_EQ(data.snapshots[0].models.size(), 1u);
}

} // namespace
} // namespace quorvella
