#include "lite/application/Brisa/module/core/login/account_mark.h"

#include <fcntl.h>

#include "lite/application/Brisa/util/core/environment.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/base/file.h"
#include "platform/system/folders.h"

namespace {

std::string GetZuzLoginShareMemoryKey(const QString& account) {
  return account.toStdString() + "zuz_login_locker" + std::to_string(Zuz::Core::Ver_GetParloAppid());
}

platform::UniqueFd OpenMarkFile(const QString& account, int flags) {
  const auto path = platform::system::RuntimeFolder() / platform::EscapeFileName(GetZuzLoginShareMemoryKey(account));
  return platform::UniqueFd(
      platform::RetryOnInterrupt([&] { return open(path.c_str(), O_RDWR | O_CLOEXEC | flags, S_IRUSR | S_IWUSR); }));
}

struct flock WholeFile(short type) {
  struct flock lock = {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;
}

}  // namespace

// The lock belongs to the open file and not to the process, so a second opening in this process sees it too.
AccountMark::AccountMark(const QString& account) {
  platform::CreateFolders(platform::system::RuntimeFolder());
  file_ = OpenMarkFile(account, O_CREAT);
  struct flock lock = WholeFile(F_RDLCK);
  ZUZ_CHECK(file_ && fcntl(file_.get(), F_OFD_SETLK, &lock) == 0);
}

bool AccountMark::Exists(const QString& account) {
  const platform::UniqueFd file = OpenMarkFile(account, 0);
  struct flock lock = WholeFile(F_WRLCK);
  return file && fcntl(file.get(), F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}
