#pragma once

#include <QString>

#include "platform/base/descriptor.h"

// Tells every client process of this user that an account is logged in. It is a lock on a file, so that it ends with
// its process however that ends.
class AccountMark {
 public:
  explicit AccountMark(const QString& account);

  // In this or any other process.
  static bool Exists(const QString& account);

 private:
  platform::UniqueFd file_;
};
