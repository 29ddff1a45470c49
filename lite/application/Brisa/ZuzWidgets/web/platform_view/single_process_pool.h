#pragma once

#include <QMap>
#include <deque>

#include "platform/browser/profile.h"

// The profile of all platform web views. Its cookies can be read back at once, while the engine is still writing them.
class SingleProcessPool : public platform::browser::Profile {
 public:
  static SingleProcessPool& singleWkProcessPool();

  void SetCookie(const QUrl& url, const QString& name, const QString& value);
  void DeleteCookies(const QString& host);
  QMap<QString, QString> Cookies(const QString& host);

 private:
  using Edit = std::function<void(std::vector<QNetworkCookie>&)>;

  SingleProcessPool();
  void RememberUntilSettled(Edit edit);

  std::deque<Edit> unsettled_;
};
