#pragma once
// Serves the embedded pages on quorvella://localhost, with the policy inserted into every document, and the large
// answers of the bridge to the application's own pages.
#include "core/context/generated_context.h"
#include "shell/answer_tickets.h"

#include <QWebEngineUrlSchemeHandler>

namespace quorvella::shell {

class SchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT
public:
  SchemeHandler(const context::GeneratedContext& context, AnswerTickets& answers, QObject* parent)
      : QWebEngineUrlSchemeHandler(parent), context_(context), answers_(answers) {}
  void requestStarted(QWebEngineUrlRequestJob* job) override;

  // Registers the scheme; must run before the application object exists.
  static void register_scheme();

private:
  // A large answer for the page that holds its ticket, read once; refused for every other origin.
  void serve_answer(QWebEngineUrlRequestJob* job, const QString& ticket);

  const context::GeneratedContext& context_;
  AnswerTickets& answers_;
};

} // namespace quorvella::shell
