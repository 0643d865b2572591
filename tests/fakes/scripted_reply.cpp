/*
 * Turns a test's JSON into a FakeReply, and a recorded request into JSON. read_scripted_reply
 * checks the members one after another and stops at the first bad one with a text that says what
 * is wrong, so no half-read reply gets out. The order counts: headers are read before the body,
 * which may add a content type, and compression comes once the body is complete. Members it
 * doesn't look for are ignored.
 */
#include "fakes/scripted_reply.h"

#include "core/crypto/base64.h"
#include "support/zlib_compressed.h"

#include <chrono>

namespace quorvella::testing {
namespace {

// A missing member is zero, the same as no wait. A negative number, a fraction or a text is an
// error that names the key.
std::expected<std::chrono::milliseconds, std::string> read_ms(const json::Value& script, std::string_view key) {
  const json::Value* v = script.find(key);
  if (v == nullptr)
    return std::chrono::milliseconds{0};
  if (v->if_u64() == nullptr)
    return std::unexpected(std::string(key) + " must be a whole number of milliseconds");
  return std::chrono::milliseconds{static_cast<std::int64_t>(*v->if_u64())};
}

bool names_header(const FakeReply& reply, std::string_view name) {
  // The sizes are compared first because std::equal runs to the end of n and would read past a
  // shorter name.
  for (const auto& [n, v] : reply.headers)
    if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
          // tolower is undefined for a negative char, so the bytes go through unsigned char.
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return true;
  return false;
}

} // namespace

std::expected<FakeReply, std::string> read_scripted_reply(const json::Value& script) {
  if (script.if_object() == nullptr)
    return std::unexpected("a reply must be a JSON object");
  FakeReply reply;
  if (const json::Value* status = script.find("status")) {
    // The range is checked before the cast, so the int holds the number exactly; 99, 1000 and the
    // text "200" are refused.
    if (status->if_u64() == nullptr || *status->if_u64() < 100 || *status->if_u64() > 999)
      return std::unexpected("status must be a number from 100 to 999");
    reply.status = static_cast<int>(*status->if_u64());
  }
  if (const json::Value* headers = script.find("headers")) {
    if (const auto* object = headers->if_object()) {
      for (const auto& [name, value] : *object) {
        if (value.if_string() == nullptr)
          return std::unexpected("header " + name + " must have a text value");
        reply.headers.emplace_back(name, *value.if_string());
      }
    } else if (const auto* list = headers->if_array()) {
      // Each pair is appended in turn, so the list form can repeat a name, such as two Set-Cookie
      // headers.
      for (const auto& pair : *list) {
        const auto* two = pair.if_array();
        if (two == nullptr || two->size() != 2 || (*two)[0].if_string() == nullptr || (*two)[1].if_string() == nullptr)
          return std::unexpected("headers given as a list must hold [name, value] texts");
        reply.headers.emplace_back(*(*two)[0].if_string(), *(*two)[1].if_string());
      }
    } else {
      return std::unexpected("headers must be an object or a list of [name, value]");
    }
  }
  const json::Value* body = script.find("body");
  const json::Value* json_body = script.find("json");
  if (body != nullptr && json_body != nullptr)
    return std::unexpected("give either body or json, not both");
  if (body != nullptr) {
    if (body->if_string() == nullptr)
      return std::unexpected("body must be a text");
    reply.body = *body->if_string();
  } else if (json_body != nullptr) {
    reply.body = json::to_json(*json_body);
    // Case doesn't count here, so a script's own "content-type" keeps the default from being added
    // beside it.
    if (!names_header(reply, "Content-Type"))
      reply.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
  }
  if (const json::Value* gzip = script.find("gzip")) {
    if (gzip->if_bool() == nullptr)
      return std::unexpected("gzip must be true or false");
    if (*gzip->if_bool()) {
      reply.body = zlib_compressed(reply.body, true);
      reply.headers.emplace_back("Content-Encoding", "gzip");
    }
  }
  auto delay = read_ms(script, "delayHeadersMs");
  auto stall = read_ms(script, "stallBodyMs");
  // When both times are wrong, the error for the headers' delay is the one reported.
  if (!delay)
    return std::unexpected(delay.error());
  if (!stall)
    return std::unexpected(stall.error());
  reply.delay_before_headers = *delay;
  reply.delay_mid_body = *stall;
  if (const json::Value* drop = script.find("drop")) {
    // A drop that isn't a text leaves this null and ends in the same error as an unknown word.
    const std::string* where = drop->if_string();
    if (where != nullptr && *where == "before-reply") {
      reply.drop = FakeReply::Drop::before_reply;
    } else if (where != nullptr && *where == "mid-body") {
      reply.drop = FakeReply::Drop::mid_body;
    } else {
      return std::unexpected("drop must be \"before-reply\" or \"mid-body\"");
    }
  }
  return reply;
}

json::Value recorded_request_json(const RecordedRequest& r) {
  json::Value::Array headers;
  for (const auto& [name, value] : r.headers)
    headers.emplace_back(json::Value::Array{name, value});
  // "/a?x=1" gives the query "x=1"; "/a" and "/a?" both give an empty one, and only the target
  // tells them apart.
  const auto mark = r.target.find('?');
  return json::Value::Object{
      {"method", r.method},
      {"target", r.target},
      {"path", r.path},
      {"query", mark == std::string::npos ? std::string() : r.target.substr(mark + 1)},
      {"headers", std::move(headers)},
      {"body", r.body},
      {"bodyBase64", crypto::base64_encode(r.body)},
  };
}

} // namespace quorvella::testing
