#include "lite/application/Brisa/util/misc/system.h"

#include <QDateTime>
#include <QNetworkInterface>
#include <QSysInfo>
#include <map>
#include <mutex>

#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/file_system.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "platform/system/store.h"

namespace Zuz::Misc {
namespace {

std::mutex g_windowValuesMutex;
std::map<std::pair<uintptr_t, QString>, QVariant> g_mapForWindowQVariant;

std::string FindLocalIp() {
  for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
    if (address != QHostAddress::LocalHost && address.toIPv4Address() != 0)
      return QHostAddress(address.toIPv4Address()).toString().toStdString();
  }
  return "127.0.0.1";
}

}  // namespace

std::string GetLocalIp(bool useCache) {
  static std::string cached;
  if (!useCache || cached.empty()) cached = FindLocalIp();
  return cached;
}

qint64 GetCurrentTimestamp() { return QDateTime::currentMSecsSinceEpoch(); }

QString GetWinVersion() {
  static const QString version = QSysInfo::productVersion();
  return version;
}

bool SetWindowQVariant(CZuzHwnd window, const QString& name, const QVariant& value) {
  const std::scoped_lock lock(g_windowValuesMutex);
  g_mapForWindowQVariant[{window.handle, name}] = value;
  return true;
}

QVariant GetWindowQVariant(CZuzHwnd window, const QString& name) {
  const std::scoped_lock lock(g_windowValuesMutex);
  const auto entry = g_mapForWindowQVariant.find({window.handle, name});
  return entry == g_mapForWindowQVariant.end() ? QVariant() : entry->second;
}

void SwitchToWindow(CZuzHwnd window) { BaseLib::PlatformUtil::SwitchToWindow(window); }

bool IsAppStartFromVykZuzPlatform() {
  const bool fromPartner =
      !VykZuzProto::GetCmdValue("--tep-token").isEmpty() || !VykZuzProto::GetCmdValue("--tep-channel").isEmpty();
  ZUZ_INFO("是否从合作平台启动:{}", fromPartner ? "是" : "否");
  return fromPartner;
}

QString GetSentraUrl() {
  QString url;
  CSC::GetCommonPairValue("SentraDownloadUr", url);
  return url;
}

bool IsExistSentra() {
  const auto program =
      platform::system::Store(R"(HKEY_LOCAL_MACHINE\Software\Quillon\Sentra)").Get<std::string>("ExeString");
  return program && FS::IsFileExist(QString::fromStdString(*program));
}

bool IsRunAsAdmin(int&) {
  ZUZ_FAULT();
  return true;
}

bool SelfElevate(int&) {
  ZUZ_FAULT();
  return true;
}

}  // namespace Zuz::Misc
