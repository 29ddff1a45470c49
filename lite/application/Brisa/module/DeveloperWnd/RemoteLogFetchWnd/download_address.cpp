#include "lite/application/Brisa/module/DeveloperWnd/RemoteLogFetchWnd/download_address.h"

#include "platform/system/settings.h"

namespace Zuz::Logs {

QUrl SignedDownloadAddress(const QString& address, const QString& signature) {
  using platform::system::SettingString;
  const QUrl url(address + signature, QUrl::TolerantMode);
  if (!url.isValid() || url.scheme() != "https" || !url.userInfo().isEmpty()) return {};
  const std::string host = url.host().toLower().toStdString();
  for (const std::string& storage : {SettingString("log_storage_host", "logs.storage.quillon.test"),
                                     SettingString("courseware_storage_host", "courseware.storage.quillon.test")}) {
    if (host == storage) return url;
  }
  return {};
}

}  // namespace Zuz::Logs
