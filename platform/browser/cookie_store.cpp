#include "platform/browser/cookie_store.h"

#include <QUuid>
#include <QWebEngineCookieStore>

namespace platform::browser {
namespace {

constexpr char kMarkerHost[] = "marker.invalid";

bool MatchesPath(const QNetworkCookie& cookie, const QString& path) {
  const QString own = cookie.path();
  if (!path.startsWith(own)) return false;
  return path.size() == own.size() || own.endsWith('/') || path[own.size()] == '/';
}

bool HasExpired(const QNetworkCookie& cookie) {
  return !cookie.isSessionCookie() && cookie.expirationDate() < QDateTime::currentDateTimeUtc();
}

QUrl UrlOf(const QNetworkCookie& cookie) {
  const QString domain = cookie.domain();
  return QUrl("https://" + (domain.startsWith('.') ? domain.mid(1) : domain) + cookie.path());
}

}  // namespace

bool MatchesHost(const QNetworkCookie& cookie, const QString& host) {
  const QString domain = cookie.domain();
  return domain.startsWith('.') ? ('.' + host).endsWith(domain) : host == domain;
}

CookieStore::CookieStore(QWebEngineCookieStore* engine, QObject* parent) : QObject(parent), engine_(engine) {
  connect(engine, &QWebEngineCookieStore::cookieAdded, this, &CookieStore::OnAdded);
  connect(engine, &QWebEngineCookieStore::cookieRemoved, this, &CookieStore::Forget);
  engine->loadAllCookies();
  WriteMarker();
}

void CookieStore::Set(const QUrl& url, const QNetworkCookie& cookie, std::function<void(bool)> done) {
  const auto write = [this, url, cookie] {
    engine_->setCookie(cookie, url);
    WriteMarker();
  };
  WhenSettled(this, write);
  if (!done) return;
  WhenSettled(this, [this, url, cookie, done = std::move(done)] {
    done(std::ranges::any_of(cookies_, [&](const QNetworkCookie& held) {
      return held.name() == cookie.name() && held.value() == cookie.value() && MatchesHost(held, url.host());
    }));
  });
}

void CookieStore::DeleteIf(std::function<bool(const QNetworkCookie&)> predicate) {
  WhenSettled(this, [this, predicate = std::move(predicate)] {
    for (const QNetworkCookie& cookie : cookies_) {
      if (predicate(cookie)) engine_->deleteCookie(cookie, UrlOf(cookie));
    }
    WriteMarker();
  });
}

std::vector<QNetworkCookie> CookieStore::For(const QUrl& url) const {
  const bool secure = url.scheme() == "https" || url.scheme() == "wss";
  const QString path = url.path().isEmpty() ? "/" : url.path(QUrl::FullyEncoded);
  std::vector<QNetworkCookie> found;
  std::ranges::copy_if(cookies_, std::back_inserter(found), [&](const QNetworkCookie& cookie) {
    return MatchesHost(cookie, url.host()) && MatchesPath(cookie, path) && (secure || !cookie.isSecure()) &&
           !HasExpired(cookie);
  });
  return found;
}

void CookieStore::WhenSettled(QObject* receiver, std::function<void()> function) {
  steps_.push_back({receiver, std::move(function)});
  RunSteps();
}

void CookieStore::OnAdded(const QNetworkCookie& cookie) {
  if (cookie.domain() != kMarkerHost) {
    Forget(cookie);
    cookies_.push_back(cookie);
  } else if (cookie.value() == awaited_marker_) {
    awaited_marker_.clear();
    RunSteps();
  }
}

void CookieStore::Forget(const QNetworkCookie& cookie) {
  std::erase_if(cookies_, [&](const QNetworkCookie& held) { return held.hasSameIdentifier(cookie); });
}

void CookieStore::WriteMarker() {
  awaited_marker_ = QUuid::createUuid().toByteArray(QUuid::Id128);
  engine_->setCookie(QNetworkCookie("marker", awaited_marker_), QUrl(QString("http://") + kMarkerHost));
}

void CookieStore::RunSteps() {
  while (awaited_marker_.isEmpty() && !steps_.empty()) {
    const Step step = std::move(steps_.front());
    steps_.pop_front();
    if (step.receiver) step.run();
  }
}

}  // namespace platform::browser
