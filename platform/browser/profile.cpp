/*
 * Sets up a web engine profile, kept in memory when no folder is given and otherwise stored in
 * that folder, and ties its end to the application's. Living profiles are listed in one global
 * vector, which a routine run by the application object empties.
 */
#include "platform/browser/profile.h"

#include <QFileInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include "platform/browser/engine.h"

namespace platform::browser {
namespace {

std::vector<Profile*> living_profiles;

// Ends because the destructor takes its own entry out of the list, so `back()` is another profile
// on each turn.
void EndProfiles() {
  while (!living_profiles.empty()) delete living_profiles.back();
}

std::unique_ptr<QWebEngineProfile> MakeEngineProfile(const QString& folder) {
  ConfigureEngine();
  if (folder.isEmpty()) return std::make_unique<QWebEngineProfile>();
  auto profile = std::make_unique<QWebEngineProfile>(QFileInfo(folder).fileName());
  profile->setPersistentStoragePath(folder);
  profile->setCachePath(folder);
  return profile;
}

}  // namespace

Profile::Profile(const ProfileOptions& options) : engine_(MakeEngineProfile(options.folder)) {
  SetUserAgent(options.user_agent);
  if (!options.language.isEmpty()) engine_->setHttpAcceptLanguage(options.language);
  cookies_ = new CookieStore(engine_->cookieStore(), this);

  // The engine opens its cookie store only for a page.
  auto* opener = new QWebEnginePage(engine_.get(), this);
  opener->load(QUrl("about:blank"));
  cookies_->WhenSettled(opener, [opener] { opener->deleteLater(); });

  // These routines run in reverse order, so ours comes before the engine's own, which exists by now.
  if (living_profiles.empty()) qAddPostRoutine(EndProfiles);
  living_profiles.push_back(this);
}

Profile::~Profile() {
  // Children go before the members do. QObject's own destructor would delete them only after
  // `engine_` is gone, while a page must not outlive its engine profile.
  std::erase(living_profiles, this);
  while (!children().isEmpty()) delete children().last();
}

QString Profile::UserAgent() const { return engine_->httpUserAgent(); }

void Profile::SetUserAgent(const QString& user_agent) {
  if (!user_agent.isEmpty()) engine_->setHttpUserAgent(user_agent);
}

}  // namespace platform::browser
