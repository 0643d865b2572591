/*
 * Fetches the published reminder and reports back when one was read. A fetch goes from the HTTP
 * reply through JSON parsing to a normalised payload, and a failure at any stage gives the same
 * empty result as having no reminder. Both requests take their client, with the reminder timeout,
 * and the machine's id from the service context.
 */
#include "core/cloud/force_reminder.h"

#include "core/text/unicode.h"
#include "core/url/percent_encoding.h"

namespace quorvella::cloud {

std::expected<ForceReminderResponse, std::string> deserialize_force_reminder_response(std::string_view body) {
  return json::read<ForceReminderResponse>(body);
}

// A missing mode is treated as empty text and so becomes "always". " once " gives "once" because
// trimming comes first.
ReminderMode normalize_reminder_mode(const std::optional<std::string>& mode) {
  const json::Named<ReminderMode> trimmed(text::trim(mode ? std::string_view(*mode) : std::string_view()));
  return trimmed == ReminderMode::once ? ReminderMode::once : ReminderMode::always;
}

std::string normalize_reminder_type(const std::optional<std::string>& type) {
  std::string t = text::trim_copy(type.value_or(""));
  return t == "danger" || t == "warning" ? t : "info";
}

// An absent `ok` does not equal false, so only an explicit false rejects the reply. A reply
// without `ok`, `mode` or `type`, enabled and with content " hi ", yields "hi", "always" and
// "info".
std::optional<ForceReminderPayload> reminder_from_response(const ForceReminderResponse& response) {
  const ForceReminderResponseData& data = response.data;
  if (response.ok == false || !data.enabled)
    return std::nullopt;
  std::string content = text::trim_copy(data.content);
  if (content.empty())
    return std::nullopt;
  // The stamp is passed on untrimmed; code that compares or reports it trims it itself.
  return ForceReminderPayload{std::move(content), normalize_reminder_mode(data.mode),
                              normalize_reminder_type(data.type), data.updatedAt};
}

std::optional<ForceReminderPayload> fetch_force_reminder(const ServiceContext& ctx) {
  auto client = ctx.client(ctx.timeouts.reminder);
  if (!client)
    return std::nullopt;
  const std::string machine = ctx.machine_uuid();
  // Encoded as a form query, so characters special to URLs in a value cannot break up the address.
  const std::string query =
      url::form_urlencode({{"clientVersion", client_version}, {"source", client_source}, {"machineUuid", machine}});
  auto reply = client->send({net::Method::get,
                             ctx.origin + "/public/force-reminder?" + query,
                             {{"accept", "application/json"}},
                             std::nullopt});
  // The reply is tested before its status is read. Only 200 to 299 counts: a 304 or a 404 ends
  // here and its body is never parsed.
  if (!reply || reply->status < 200 || reply->status > 299)
    return std::nullopt;
  auto response = deserialize_force_reminder_response(reply->body);
  return response ? reminder_from_response(*response) : std::nullopt;
}

std::string serialize_force_reminder_payload(const ForceReminderPayload& payload) {
  return json::write(payload, json::Form::answer);
}

std::string force_reminder_read_body(std::string_view stamp, std::string_view machine_uuid) {
  return json::write(ForceReminderReadBody{text::trim_copy(stamp), std::string(client_version),
                                           std::string(client_source), std::string(machine_uuid)},
                     json::Form::answer);
}

// The blank test comes first, so no client is created for a reminder without a stamp.
void report_force_reminder_read(const ServiceContext& ctx, std::string stamp) {
  if (text::is_blank(stamp))
    return;
  auto client = ctx.client(ctx.timeouts.reminder);
  if (!client)
    return;
  // The service's answer changes nothing here: a report that does not arrive is lost.
  [[maybe_unused]] auto reply = client->send({net::Method::post,
                                              ctx.origin + "/public/force-reminder-read",
                                              {{"accept", "application/json"}, {"content-type", "application/json"}},
                                              force_reminder_read_body(stamp, ctx.machine_uuid())});
}

} // namespace quorvella::cloud
