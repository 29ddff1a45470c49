#include <QRegularExpression>

#include "lite/framework/Cobalt/container/zuz_web_app.h"
#include "lite/framework/edubase/base/posting.h"
#include "platform/net/http_client.h"

namespace net = platform::net;
using BaseLib::Base::PostDelayInMainThread;

namespace {

constexpr std::chrono::minutes kIdleLimit{5};

void Complete(const net::HttpResponse& response, const IZuzWebApp::HttpCallback& callback) {
  if (!ZUZ_CHECK_AS(RequireCheck, callback, "m_callBack")) return;
  IZuzWebApp::Headers headers;
  for (const auto& [name, value] : response.headers) {
    headers.emplace(QString::fromStdString(name), QString::fromStdString(value));
  }
  static const QRegularExpression kCharset(R"(charset="?([^\s;",]+))", QRegularExpression::CaseInsensitiveOption);
  const auto type = headers.find("Content-Type");
  const QString charset = type == headers.end() ? QString() : kCharset.match(type->second).captured(1).toLower();
  callback(response.error, response.body, charset, headers);
}

}  // namespace

bool ZuzWebApp::SendHttpRequest(std::string referrer, std::string url, Headers headers, std::string body,
                                HttpCallback callback) {
  if (!m_bContextInitialized) return false;
  PostDelayInMainThread(this, 0, [=, this] { DoSendHttpRequest(referrer, url, headers, body, callback); });
  return true;
}

void ZuzWebApp::DoSendHttpRequest(const std::string& referrer, std::string url, const Headers& headers,
                                  std::string body, HttpCallback callback) {
  if (!m_RequestContext) return;
  net::HttpRequest request{.url = QUrl(QString::fromStdString(url)).toEncoded().toStdString()};
  request.method = body.empty() ? "GET" : "POST";
  request.body = std::move(body);
  request.headers["User-Agent"] = m_RequestContext->UserAgent().toStdString();
  for (const auto& [name, value] : headers) request.headers[name.toStdString()] = value.toStdString();
  if (!referrer.empty()) request.headers["Referer"] = referrer;

  if (!http_) http_ = std::make_unique<net::HttpClient>(net::HttpOptions{.idle_timeout = kIdleLimit});
  http_->Send(std::move(request), [this, callback = std::move(callback)](net::HttpResponse response) {
    PostDelayInMainThread(this, 0, [response = std::move(response), callback] { Complete(response, callback); });
  });
}
