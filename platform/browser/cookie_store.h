#pragma once

#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <deque>
#include <functional>
#include <vector>

class QWebEngineCookieStore;

namespace platform::browser {

// A profile's cookies, mirrored from the engine's change notices.
//
// The engine reports no completion, but it works in order. So the store writes a marker cookie behind the other work
// and knows that work is done when the marker's notice arrives.
class CookieStore : public QObject {
 public:
  CookieStore(QWebEngineCookieStore* engine, QObject* parent);

  // `done` learns whether the engine took the cookie. An empty domain makes it a cookie of the URL's host alone.
  void Set(const QUrl& url, const QNetworkCookie& cookie, std::function<void(bool stored)> done = {});
  // Deletes the cookies that the predicate picks, once the earlier work is done.
  void DeleteIf(std::function<bool(const QNetworkCookie&)> predicate);

  // What a request for the URL would carry, HTTP-only cookies included, leaving out writes that are under way.
  std::vector<QNetworkCookie> For(const QUrl& url) const;
  const std::vector<QNetworkCookie>& All() const { return cookies_; }

  // Runs the function once the stored cookies are loaded and all earlier changes are made, which may be at once.
  // Functions run in the order given; one whose receiver is gone is dropped.
  void WhenSettled(QObject* receiver, std::function<void()> function);

 private:
  struct Step {
    QPointer<QObject> receiver;
    std::function<void()> run;
  };

  void OnAdded(const QNetworkCookie& cookie);
  void Forget(const QNetworkCookie& cookie);
  void WriteMarker();
  void RunSteps();

  QWebEngineCookieStore* const engine_;
  std::vector<QNetworkCookie> cookies_;
  std::deque<Step> steps_;
  QByteArray awaited_marker_;  // Empty when nothing is under way.
};

// Whether the cookie is for that host: its own, or a domain above it.
bool MatchesHost(const QNetworkCookie& cookie, const QString& host);

}  // namespace platform::browser
