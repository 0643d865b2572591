// The forced-reminder endpoint's reply body: whatever it holds, a reminder that is taken has the promised shape,
// reads back unchanged from the text its window gets, and its stamp goes back into the read report trimmed.
#include "core/cloud/force_reminder.h"
#include "core/text/unicode.h"
#include "fuzz_input.h"

namespace cloud = quorvella::cloud;
using quorvella::fuzz::expect;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto response = cloud::deserialize_force_reminder_response(quorvella::fuzz::as_text(data, size));
  if (!response)
    return 0;
  const auto reminder = cloud::reminder_from_response(*response);
  if (!reminder)
    return 0;
  expect(!reminder->content.empty() && quorvella::text::trim(reminder->content) == reminder->content,
         "the text is trimmed and not empty");
  expect(reminder->mode == quorvella::ReminderMode::once || reminder->mode == quorvella::ReminderMode::always,
         "the mode is once or always");
  expect(reminder->type == "info" || reminder->type == "warning" || reminder->type == "danger",
         "the type is info, warning or danger");

  auto shown = quorvella::json::read<quorvella::ForceReminderPayload>(
      quorvella::json::write(*reminder, quorvella::json::Form::answer));
  expect(shown && *shown == *reminder, "the window's payload reads back unchanged");

  const std::string stamp = reminder->updatedAt.value_or("");
  auto report = quorvella::json::read<cloud::ForceReminderReadBody>(cloud::force_reminder_read_body(stamp, "m"));
  expect(report && report->updatedAt == quorvella::text::trim(stamp), "the read report carries the stamp trimmed");
  return 0;
}
