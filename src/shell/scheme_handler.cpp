/*
 * Answers the engine's requests for the application's scheme. The method and host are checked
 * first, then the path decides: under the answer prefix a ticket is redeemed from the shared
 * AnswerTickets, otherwise the path is the key of an embedded file in the generated context. Each
 * request ends in one reply or one failure.
 */
#include "shell/scheme_handler.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace quorvella::shell {

void SchemeHandler::register_scheme() {
  QWebEngineUrlScheme scheme(QByteArray(context::app_scheme.data(), context::app_scheme.size()));
  // Host syntax gives these addresses a host but no port, which is why serve_answer expects port
  // -1.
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
  // The key stays percent-encoded: a request for "/a b" is looked up as "/a%20b".
  const QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
  const QLatin1String answers(AnswerTickets::path_prefix.data(), AnswerTickets::path_prefix.size());
  if (path.startsWith(answers)) {
    serve_answer(job, QString::fromLatin1(path.mid(answers.size())));
    return;
  }
  const std::string_view key(path.constData(), static_cast<std::size_t>(path.size()));
  auto body = context_.serve(key);
  auto type = context::content_type_of(key);
  if (!body || type.empty()) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  // The job owns the buffer, since the engine reads from it after this function has returned.
  auto* buffer = new QBuffer(job);
  buffer->setData(QByteArray(body->data(), static_cast<qsizetype>(body->size())));
  buffer->open(QIODevice::ReadOnly);
  job->reply(QByteArray(type.data(), static_cast<qsizetype>(type.size())), buffer);
}

void SchemeHandler::serve_answer(QWebEngineUrlRequestJob* job, const QString& ticket) {
  // Console windows show remote sites in the same profile: only a request from the application's own origin may
  // read an answer, and a ticket reads it once.
  const QUrl initiator = job->initiator();
  const QString app_host = QLatin1String(context::app_host.data(), context::app_host.size());
  const QString app_scheme = QLatin1String(context::app_scheme.data(), context::app_scheme.size());
  // A request without a web origin has an empty scheme here and is refused as well.
  if (initiator.scheme() != app_scheme || initiator.host() != app_host || initiator.port() != -1) {
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
    return;
  }
  // Taken only after the origin check, so a refused request does not use up the ticket.
  auto body = answers_.take(ticket);
  if (!body) {
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    return;
  }
  job->reply(QByteArrayLiteral("application/json"), new AnswerDevice(std::move(*body), answers_, job));
}

} // namespace quorvella::shell
