/*
 * Keeps one browser profile for the platform web views and answers cookie reads without waiting
 * for the store. A write or deletion goes to the store and is also queued as an edit. A read takes
 * what the store has and replays the queued edits over it, oldest first.
 */
#include "lite/application/Brisa/ZuzWidgets/web/platform_view/single_process_pool.h"

#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/system/folders.h"

using platform::browser::MatchesHost;

namespace {

constexpr int kCookieLifeDays = 150;

}  // namespace

SingleProcessPool::SingleProcessPool()
    : Profile({.folder = QString::fromStdString(platform::system::ProductDataFolder() / "platform_web")}) {}

SingleProcessPool& SingleProcessPool::singleWkProcessPool() {
  static QPointer<SingleProcessPool> pool;
  // The pointer clears itself if the pool is destroyed, and the next call then makes a new one.
  if (!pool) pool = new SingleProcessPool;
  return *pool;
}

void SingleProcessPool::SetCookie(const QUrl& url, const QString& name, const QString& value) {
  QNetworkCookie cookie(name.toUtf8(), value.toUtf8());
  cookie.setPath("/");
  cookie.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(kCookieLifeDays));
  cookies().Set(url, cookie);
  ZUZ_LOG("[web]", "setCookie : {}=*** for {}", name, url.host());

  // The store was given the URL; the remembered copy has just its domain to be matched by.
  cookie.setDomain(url.host());
  RememberUntilSettled([cookie](std::vector<QNetworkCookie>& all) { all.push_back(cookie); });
}

void SingleProcessPool::DeleteCookies(const QString& host) {
  const auto matches = [host](const QNetworkCookie& cookie) { return MatchesHost(cookie, host); };
  cookies().DeleteIf(matches);
  RememberUntilSettled([matches](std::vector<QNetworkCookie>& all) { std::erase_if(all, matches); });
}

QMap<QString, QString> SingleProcessPool::Cookies(const QString& host) {
  std::vector<QNetworkCookie> all = cookies().All();
  for (const Edit& edit : unsettled_) edit(all);
  QMap<QString, QString> found;
  for (const QNetworkCookie& cookie : all) {
    // Edits append their cookies, so the newest value of a name wins.
    if (MatchesHost(cookie, host)) found[cookie.name()] = cookie.value();
  }
  return found;
}

void SingleProcessPool::RememberUntilSettled(Edit edit) {
  unsettled_.push_back(std::move(edit));
  // Dropping the front relies on the calls arriving in the order they were asked for.
  cookies().WhenSettled(this, [this] { unsettled_.pop_front(); });
}
