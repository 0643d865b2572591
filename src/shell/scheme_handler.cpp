#include "shell/scheme_handler.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace quorvella::shell {

void SchemeHandler::register_scheme() {
  QWebEngineUrlScheme scheme(QByteArray(context::app_scheme.data(), context::app_scheme.size()));
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                  QWebEngineUrlScheme::CorsEnabled);
  QWebEngineUrlScheme::registerScheme(scheme);
}

void SchemeHandler::requestStarted(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  if (job->requestMethod() != "GET" ||
      url.host() != QLatin1String(context::app_host.data(), context::app_host.size())) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  const QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
  const std::string_view key(path.constData(), static_cast<std::size_t>(path.size()));
  auto body = context_.serve(key);
  auto type = context::content_type_of(key);
  if (!body || type.empty()) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  auto* buffer = new QBuffer(job);
  buffer->setData(QByteArray(body->data(), static_cast<qsizetype>(body->size())));
  buffer->open(QIODevice::ReadOnly);
  job->reply(QByteArray(type.data(), static_cast<qsizetype>(type.size())), buffer);
}

} // namespace quorvella::shell
