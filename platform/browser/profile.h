#pragma once

#include <QObject>
#include <memory>

#include "platform/browser/cookie_store.h"

class QWebEngineProfile;

namespace platform::browser {

struct ProfileOptions {
  QString folder;      // For cache, cookies and storage. Empty keeps everything in memory.
  QString user_agent;  // Empty for the engine's own.
  QString language;
};

// What a group of pages shares. It ends its pages with itself, and ends with the application object at the latest, so
// hold it and its pages by QPointer.
class Profile : public QObject {
 public:
  explicit Profile(const ProfileOptions& options);
  ~Profile() override;

  CookieStore& cookies() { return *cookies_; }
  QString UserAgent() const;
  void SetUserAgent(const QString& user_agent);

 private:
  friend class Page;

  std::unique_ptr<QWebEngineProfile> engine_;
  CookieStore* cookies_;
};

}  // namespace platform::browser
