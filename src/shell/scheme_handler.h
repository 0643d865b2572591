#pragma once
// Serves the embedded pages on quorvella://localhost, with the policy inserted into every document.
#include "core/context/generated_context.h"

#include <QWebEngineUrlSchemeHandler>

namespace quorvella::shell {

class SchemeHandler : public QWebEngineUrlSchemeHandler {
  Q_OBJECT
public:
  SchemeHandler(const context::GeneratedContext& context, QObject* parent)
      : QWebEngineUrlSchemeHandler(parent), context_(context) {}
  void requestStarted(QWebEngineUrlRequestJob* job) override;

  // Registers the scheme; must run before the application object exists.
  static void register_scheme();

private:
  const context::GeneratedContext& context_;
};

} // namespace quorvella::shell
