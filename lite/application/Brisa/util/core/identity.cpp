#include "lite/application/Brisa/util/core/identity.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>
#include <atomic>

#include "lite/application/Brisa/interfaces/first_page.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/util/base_utils.h"

namespace Zuz::Core {
namespace {

constexpr quint64 kLowestVisitorId = 1'000'000'000'000'000;

std::atomic<quint64> g_currentLoginUin = 0;

bool OnMainThread() { return qApp && QThread::currentThread() == qApp->thread(); }

bool HasGlobalContext() { return ZuzContextMgr::Instance()->GlobalContext(); }

ILoginCoreController* Login() { return FindGlobalController<ILoginCoreController>(); }

// A global context without a login controller is reported.
ILoginCoreController* ExpectedLogin() {
  ILoginCoreController* pLog = Login();
  if (HasGlobalContext()) ZUZ_CHECK(pLog);
  return pLog;
}

}  // namespace

quint64 GetSelfTinyID() {
  if (g_currentLoginUin == 0 && OnMainThread() && Login()) g_currentLoginUin = Login()->GetCurrentLoginUin();
  return g_currentLoginUin;
}

void SetSelfTinyID(quint64 id) {
  g_currentLoginUin = id;
  BaseLib::BaseUtil::SetSelfTinyID(id);
}

quint64 GetParloTinyID() {
  static quint64 id = 0;
  if (!HasGlobalContext()) return 0;
  if (id == 0 && Login()) id = Login()->GetParloTinyId();
  return id;
}

int GetUidTypeIfFailedReturnNegative() {
  static int type = -1;
  if (type >= 0) return type;
  if (!HasGlobalContext()) return -1;
  if (!Login()) return 0;
  type = Login()->GetUidTypeIfFailedReturnNegative();
  return type;
}

unsigned GetLoginType() {
  static std::atomic<unsigned> type = 0;
  if (type == 0 && ZUZ_CHECK(OnMainThread() && HasGlobalContext()) && Login()) type = Login()->GetCurrentLoginType();
  return type;
}

int GetCurrentLoginType() {
  constexpr int kWindowsTerminal = 4;
  constexpr int kMacTerminal = 6;
  switch (const ZUZ_PLATFORM_TYPE platform = BaseLib::Base::GetPlatformType()) {
    case ZUZ_PLATFORM_WINDOWS:
      return kWindowsTerminal;
    case ZUZ_PLATFORM_MAC:
      return kMacTerminal;
    case ZUZ_PLATFORM_ANDROID:
    case ZUZ_PLATFORM_IOS:
      return platform;
    default:
      ZUZ_FAULT();
      return kWindowsTerminal;
  }
}

std::string GetSSOSTKey() {
  ZUZ_FAULT();
  return {};
}

QString GetSelfNickName() {
  ILoginCoreController* login = ExpectedLogin();
  return login ? login->GetCurrentLoginNickName() : QString();
}

void SetSelfNickName(const QString& name) {
  if (ILoginCoreController* login = ExpectedLogin()) login->UpdateCurrentLoginNickName(name);
  auto* pWin = FindGlobalController<IUIFirstPageWndController>();
  if (ZUZ_CHECK(pWin)) pWin->UpdateUserName(name);
}

QString GetSelfHeadUrl() {
  ILoginCoreController* login = ExpectedLogin();
  return login ? login->GetCurrentLoginFaceUrl() : QString();
}

// Not seeded with the time, or all who start in the same second would count as one visitor.
QString GetVisitorID() {
  static const QString id =
      QString::number(kLowestVisitorId + QRandomGenerator::global()->generate64() % (9 * kLowestVisitorId));
  return id;
}

}  // namespace Zuz::Core
