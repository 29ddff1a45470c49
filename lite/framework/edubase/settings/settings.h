#pragma once

// The client's local settings: one file for the logged-in user (`perUser`) and one common to all. Until a file's folder
// is set its entries live in memory only. Any thread.
//
// A read takes `value` as its default: it returns false and leaves it if the key is absent or does not convert.

#include <QMap>
#include <QString>
#include <QVariant>
#include <string>

namespace BaseLib::Base {

void SetIntConfig(const QString& key, const int& value, bool perUser);
bool GetIntConfig(const QString& key, int& value, bool perUser);
void SetStringConfig(const QString& key, const QString& value, bool perUser);
bool GetStringConfig(const QString& key, QString& value, bool perUser);
void SetConfig(const QString& key, const std::string& value, bool perUser);
bool GetConfig(const QString& key, std::string& value, bool perUser);
void SetConfig(const QString& key, const QVariantMap& value, bool perUser);
bool GetConfig(const QString& key, QVariantMap& value, bool perUser);
void SetConfig(const QString& key, QVariant value, bool perUser);
// True whenever the key is present; a value that cannot be decoded comes back invalid.
bool GetConfig(const QString& key, QVariant& value, bool perUser);

inline int IntConfigOr(const QString& key, int fallback, bool perUser) {
  GetIntConfig(key, fallback, perUser);
  return fallback;
}

void RemoveConfig(const QString& key, bool perUser);
// Writes every open file out: on the sub-thread if `posted`, else before it returns.
void SyncConfig(bool posted);

// Counts a showing of a tip; true for the first `limit` of them.
bool IsNeedTipsUser(const QString& key, int limit, bool perUser);

// The user's folder ends with a separator; the shared one does not.
void SetMyAppDataDir(const QString& folder);
QString GetMyAppDataDir();
void SetShareAppDataDir(const QString& folder);
QString GetShareAppDataDir();

// Empty until the folder is set.
QString GetUserConfigPath();
QString GetCommonConfigPath();

}  // namespace BaseLib::Base
