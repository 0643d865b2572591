#include "shell/call_reply.h"

#include "core/context/app_config.h"
#include "shell/qt_shell.h"
#include "shell/qt_text.h"

#include <QPointer>

namespace quorvella::shell {
namespace {

// From this size on, an application page reads its answer over the application scheme as UTF-8 rather than
// through the web channel; smaller ones are cheaper on the channel than one more request.
constexpr std::size_t large_answer_bytes = 64 * 1024;
// How long an answer waits for its page, which asks for it as soon as the ticket arrives (a page that was reloaded
// or closed meanwhile never does).
constexpr auto answer_wait = std::chrono::minutes(1);

} // namespace

std::function<void(bridge::Answer)> call_reply(QtShell& shell, AnswerTickets& tickets, PageBridge& bridge,
                                               AppPageBridge* app_bridge, const QString& id,
                                               std::function<void()> delivered) {
  QPointer<PageBridge> target(&bridge);
  QPointer<AppPageBridge> app_target(app_bridge);
  return [&shell, &tickets, target, app_target, id, delivered = std::move(delivered)](bridge::Answer answer) {
    if (app_target && answer && answer->size() >= large_answer_bytes) {
      if (auto ticket = tickets.put(std::move(*answer))) {
        const QString address = qstr(context::app_origin) + qstr(AnswerTickets::path_prefix) + *ticket;
        (void)shell.now_or_posted([app_target, id, address, delivered] {
          if (app_target)
            app_target->answer_at(id, address);
          delivered();
        });
        (void)shell.post_after(answer_wait, [&tickets, ticket = *ticket] { tickets.drop(ticket); });
        return;
      }
      // Without a ticket the channel carries the answer.
    }
    (void)shell.now_or_posted([target, id, answer = std::move(answer), delivered] {
      delivered();
      if (!target)
        return;
      if (answer)
        target->answer(id, true, QString::fromStdString(*answer));
      else
        target->answer(id, false, QString::fromStdString(answer.error()));
    });
  };
}

} // namespace quorvella::shell
