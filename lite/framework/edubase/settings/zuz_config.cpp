#include "lite/framework/edubase/settings/zuz_config.h"

#include <cstdlib>
#include <map>

#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings_file.h"
#include "lite/framework/edubase/settings/variant_codec.h"

using BaseLib::Base::SettingsFile;

namespace {

using Registry = std::map<QString, std::shared_ptr<SettingsFile>>;

std::mutex g_shareSettingsMutex;

// Never destroyed, as other threads and destructors of statics may still read settings.
Registry& SharedSettings() {
  static auto& g_shareSettings = *new Registry;
  return g_shareSettings;
}

Registry OpenFiles() {
  const std::scoped_lock lock(g_shareSettingsMutex);
  return SharedSettings();
}

void SyncAtExit() {
  for (const auto& [path, file] : OpenFiles()) file->Sync();
}

// Its own inverse. Stored files depend on these numbers.
QByteArray Scramble(QByteArray bytes) {
  constexpr uint8_t kFirstMask = 0xA7;
  constexpr uint8_t kMaskStep = 0x3B;
  uint8_t mask = kFirstMask;
  for (char& byte : bytes) {
    byte = static_cast<char>(byte ^ mask);
    mask += kMaskStep;
  }
  return bytes;
}

QString ZuzStringEncrytpt(const QString& key) { return QString::fromLatin1(Scramble(key.toUtf8()).toHex()); }

QString ZuzConfigEncrytpt(const QVariant& value) {
  return QString::fromLatin1(Scramble(BaseLib::Base::SerializeVariant(value)).toHex());
}

QVariant DecodeValue(const QString& text) {
  return BaseLib::Base::DeserializeVariant(Scramble(QByteArray::fromHex(text.toLatin1())));
}

}  // namespace

void ZuzConfig::init() {
  if (!file_) file_ = GetShareSetting(path_);
}

SettingsFile& ZuzConfig::File() {
  init();
  return *file_;
}

void ZuzConfig::SetVariantValue(const QString& key, QVariant&& value, bool syncNow) {
  if (!ZUZ_CHECK(key.isEmpty() == false)) return;
  File().Set(ZuzStringEncrytpt(key), ZuzConfigEncrytpt(value));
  if (syncNow) Sync();
}

bool ZuzConfig::GetVariantValue(const QString& key, QVariant& out, const QVariant& /*unused*/) {
  const auto text = key.isEmpty() ? std::nullopt : File().Get(ZuzStringEncrytpt(key));
  if (text) out = DecodeValue(*text);
  return text.has_value();
}

void ZuzConfig::Remove(const QString& key) {
  // To the toolkit, the empty key means every entry.
  if (!key.isEmpty()) File().Remove(ZuzStringEncrytpt(key));
  Sync();
}

void ZuzConfig::Sync() { File().Sync(); }

std::shared_ptr<SettingsFile> ZuzConfig::GetShareSetting(const QString& path) {
  const std::scoped_lock lock(g_shareSettingsMutex);
  auto& file = SharedSettings()[path];
  if (file) return file;
  file = std::make_shared<SettingsFile>(path);
  // Registered after a file has been opened, so that it runs before the toolkit's own statics are destroyed.
  static std::once_flag registered;
  if (!path.isEmpty()) std::call_once(registered, [] { std::atexit(SyncAtExit); });
  return file;
}

bool ZuzConfig::SyncConfig(bool posted) {
  for (const auto& [path, file] : OpenFiles()) {
    if (path.isEmpty()) continue;
    ZUZ_INFO("SyncConfig:{}", path);
    if (posted) {
      BaseLib::Base::PostDelayInSubThread(nullptr, 0, [file = file] { file->Sync(); });
    } else {
      file->Sync();
    }
  }
  return true;
}
