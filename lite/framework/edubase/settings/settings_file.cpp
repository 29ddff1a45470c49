#include "lite/framework/edubase/settings/settings_file.h"

#include <QCoreApplication>
#include <QSettings>

#include "lite/framework/edubase/util/private_file.h"

namespace BaseLib::Base {

class SettingsFile::Ini final : public QSettings {
 public:
  Ini(const QString& path, std::mutex& mutex) : QSettings(path, IniFormat), mutex_(mutex) {
    // The thread that opens a file may have no event loop.
    if (const auto* application = QCoreApplication::instance()) moveToThread(application->thread());
  }

 private:
  // The toolkit writes pending changes from here, while other threads may be using the object.
  bool event(QEvent* event) override {
    const std::scoped_lock lock(mutex_);
    return QSettings::event(event);
  }

  std::mutex& mutex_;
};

SettingsFile::SettingsFile(const QString& path) {
  if (path.isEmpty()) return;
  // The toolkit keeps the mode of a file that it rewrites.
  BaseUtil::EnsurePrivateFile(path);
  ini_ = std::make_unique<Ini>(path, mutex_);
}

SettingsFile::~SettingsFile() = default;

std::optional<QString> SettingsFile::Get(const QString& key) {
  const std::scoped_lock lock(mutex_);
  if (ini_ ? !ini_->contains(key) : !memory_.contains(key)) return std::nullopt;
  return ini_ ? ini_->value(key).toString() : memory_.value(key);
}

void SettingsFile::Set(const QString& key, const QString& text) {
  const std::scoped_lock lock(mutex_);
  if (ini_) return ini_->setValue(key, text);
  memory_.insert(key, text);
}

void SettingsFile::Remove(const QString& key) {
  const std::scoped_lock lock(mutex_);
  if (ini_) return ini_->remove(key);
  memory_.remove(key);
}

void SettingsFile::Sync() {
  const std::scoped_lock lock(mutex_);
  if (ini_) ini_->sync();
}

}  // namespace BaseLib::Base
