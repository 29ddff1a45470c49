#pragma once

#include <optional>

#include "lite/application/Brisa/interfaces/login.h"

// What is kept in the common settings for a later login without a password. Main thread.
struct StoredLogin {
  // Nothing if none is stored.
  static std::optional<StoredLogin> Load();
  // 0 if there is none.
  static quint64 LastAccount();
  static void Clear();
  static void ForgetLastAccount();

  // Dates the record now, unless the stored one holds the same keys.
  void Save();
  bool IsUsable() const;

  quint64 uin = 0;
  QString extraInfo;
  ILoginCoreController::LoginAccountType type = ILoginCoreController::NotLogingYet;
  ILoginCoreController::LoginKeys keys;
  quint64 time = 0;  // Of the first save of these keys, in milliseconds since the epoch.
};

// Empty if the key is absent.
QString LoginKey(const ILoginCoreController::LoginKeys& keys, const QString& name);
// Some cookies write a user id with the letter o and zeros in front. 0 if it is no number.
quint64 UinOfCookie(QString value);
