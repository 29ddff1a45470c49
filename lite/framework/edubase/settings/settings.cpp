#include "lite/framework/edubase/settings/settings.h"

#include <mutex>

#include "lite/framework/edubase/settings/zuz_config.h"

namespace BaseLib::Base {
namespace {

constexpr char STR_CFGNAME[] = "zuz_cfg";

// A login changes the user's folder while other threads read settings.
std::mutex g_foldersMutex;
QString s_myAppDirStr;
QString s_commonDirStr;

ZuzConfig Open(bool perUser) { return ZuzConfig(perUser ? GetUserConfigPath() : GetCommonConfigPath()); }

template <class T>
bool Read(const QString& key, T& value, bool perUser) {
  return Open(perUser).GetValue(key, value, value);
}

}  // namespace

void SetConfig(const QString& key, QVariant value, bool perUser) {
  Open(perUser).SetVariantValue(key, std::move(value), false);
}

void SetIntConfig(const QString& key, const int& value, bool perUser) { SetConfig(key, QVariant(value), perUser); }

void SetStringConfig(const QString& key, const QString& value, bool perUser) {
  SetConfig(key, QVariant(value), perUser);
}

void SetConfig(const QString& key, const std::string& value, bool perUser) {
  SetConfig(key, QVariant(QByteArray::fromStdString(value)), perUser);
}

void SetConfig(const QString& key, const QVariantMap& value, bool perUser) { SetConfig(key, QVariant(value), perUser); }

bool GetConfig(const QString& key, QVariant& value, bool perUser) { return Open(perUser).GetVariantValue(key, value); }

bool GetIntConfig(const QString& key, int& value, bool perUser) { return Read(key, value, perUser); }

bool GetStringConfig(const QString& key, QString& value, bool perUser) { return Read(key, value, perUser); }

bool GetConfig(const QString& key, QVariantMap& value, bool perUser) { return Read(key, value, perUser); }

bool GetConfig(const QString& key, std::string& value, bool perUser) {
  QByteArray bytes;
  if (!Read(key, bytes, perUser)) return false;
  value = bytes.toStdString();
  return true;
}

void RemoveConfig(const QString& key, bool perUser) { Open(perUser).Remove(key); }

void SyncConfig(bool posted) { ZuzConfig::SyncConfig(posted); }

bool IsNeedTipsUser(const QString& key, int limit, bool perUser) {
  const QString counter = key + "_tipCounter";
  const int shown = IntConfigOr(counter, 0, perUser);
  if (shown >= limit) return false;
  SetIntConfig(counter, shown + 1, perUser);
  return true;
}

void SetMyAppDataDir(const QString& folder) {
  const std::scoped_lock lock(g_foldersMutex);
  s_myAppDirStr = folder;
}

QString GetMyAppDataDir() {
  const std::scoped_lock lock(g_foldersMutex);
  return s_myAppDirStr;
}

void SetShareAppDataDir(const QString& folder) {
  const std::scoped_lock lock(g_foldersMutex);
  s_commonDirStr = folder;
}

QString GetShareAppDataDir() {
  const std::scoped_lock lock(g_foldersMutex);
  return s_commonDirStr;
}

QString GetUserConfigPath() {
  const QString folder = GetMyAppDataDir();
  return folder.isEmpty() ? folder : folder + STR_CFGNAME;
}

QString GetCommonConfigPath() {
  const QString folder = GetShareAppDataDir();
  return folder.isEmpty() ? folder : folder + '/' + STR_CFGNAME;
}

}  // namespace BaseLib::Base
