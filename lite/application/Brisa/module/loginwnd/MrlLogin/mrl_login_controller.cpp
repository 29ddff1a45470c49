#include "lite/application/Brisa/module/loginwnd/MrlLogin/mrl_login_controller.h"

#include <QLayout>

#include "lite/application/Brisa/util/cmdline/instance_table.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

using BaseLib::Base::PostDelayInMainThread;

namespace {

const std::set<QString> kNeededCookies{"uid_uin", "openid", "uid_appid", "uid_a2", "uid_type"};
constexpr int kReloadTimesMs[] = {20000, 45000};
constexpr int kCookieQueryTimesMs[] = {100, 1000, 4000, 6000, 10000, 20000};
constexpr int kProgressStepMs = 500;
constexpr int kMostDots = 3;

}  // namespace

ZUZ_REGISTER_CONTROLLER(CUIMrlLoginController, IUIMrlLoginController);

void CUIMrlLoginController::OnHostFrameWillFirstShow(QWidget* host) {
  InitIntrenal();
  m_loadingText = host->window()->findChild<QLabel*>("sta_loadingtext");
  if (!m_loadingText) {
    m_loadingText = new QLabel;
    m_loadingText->setObjectName("sta_loadingtext");
    m_loadingText->setAlignment(Qt::AlignCenter);
    host->layout()->addWidget(m_loadingText);
  }
  ZUZ_INFO("ShowLoadingProgress");
  ShowProgress(QObject::tr("正在加载中"));
  LoadMrlQRPage();
  for (const int time : kReloadTimesMs) PostDelayInMainThread(this, time, [this] { OnLoadMrlQRPageTimeout(); });
}

QString CUIMrlLoginController::Site() const {
  return "https://" + (IsForD12Class() ? Zuz::Hosts::TutoringSite() : Zuz::Hosts::CourseSite());
}

void CUIMrlLoginController::LoadMrlQRPage() {
  if (QString url; Zuz::CSC::GetCommonPairValue("MrlLoginUr", url) && !url.isEmpty()) {
    if (ZUZ_CHECK_POINTER(m_ptrWebKit)) m_ptrWebKit->put_url(url);
  } else if (IsForD12Class()) {
    const bool enlarged = GetHostControl()->window()->windowTitle() == "ZuzEnlargeMrlLoginWnd";
    PutUrl(Site() + "/student/mrl_qrcode.html" + (enlarged ? "?qrcodeCssIgnored=true" : ""));
  } else {
    PutUrl(Site() + "/teacher-client/mrlLogin.html");
  }
}

void CUIMrlLoginController::OnLoadMrlQRPageTimeout() {
  if (m_bGotAllCookies || !m_pProgressTimer || !m_ptrWebKit) return;
  ZUZ_WARN("Murmel QR Load timerout, reload");
  m_ptrWebKit->Reload();
}

void CUIMrlLoginController::OnWebEvent(WebEvent event, int) {
  if (m_bGotAllCookies) return;
  if (event == WebEvent_NavigateComplete) HideLoadingProgress();
  if (event != WebEvent_LoadStart) return;
  for (const int time : kCookieQueryTimesMs) PostDelayInMainThread(this, time, [this] { TryGetCookie(); });
}

void CUIMrlLoginController::TryGetCookie() {
  if (ZUZ_CHECK_POINTER(m_ptrWebKit)) m_ptrWebKit->GetCookie(Site(), kNeededCookies, this, true);
}

bool CUIMrlLoginController::OnGetCookie(std::map<QString, QString> cookies) {
  if (m_bGotAllCookies) return true;
  for (const auto& [name, value] : cookies) {
    ZUZ_INFO("Murmel login cookie: {}", name);
    if (!value.isEmpty()) m_mapCookies[name] = value;
  }
  if (!std::ranges::all_of(kNeededCookies, [this](const QString& name) { return m_mapCookies.contains(name); }))
    return true;
  m_bGotAllCookies = true;
  if (ZUZ_CHECK_POINTER(m_ptrWebKit)) {
    m_ptrWebKit->StopLoad();
    m_ptrWebKit->hide();
  }
  PostDelayInMainThread(this, 0, [this] { GetMrlUserInfo(); });
  return true;
}

void CUIMrlLoginController::GetMrlUserInfo() {
  if (IsAlreadyExist()) return;
  ZUZ_INFO("开始获取Murmel用户信息");
  ZUZ_INFO("ShowLoginProgress");
  ShowProgress(QObject::tr("登录中"));
  OnMrlInfoGetComplete();
}

bool CUIMrlLoginController::IsAlreadyExist() {
  using namespace Zuz::VykZuzProto;
  const quint64 uin = m_mapCookies["uid_uin"].toULongLong();
  // The table's free records have the user 0.
  if (!ZUZ_CHECK_AS(AssertCheck, uin != 0, "0")) return false;
  if (std::ranges::count(GetInstanceInfoArray(), uin, &InstanceInfo::uin) == 0) return false;
  Zuz::UIUtil::ShowToast(QObject::tr("当前账号已经登录，不能重复登录(042-107.4)"));
  ShowUinWnd(uin);
  return true;
}

void CUIMrlLoginController::OnMrlInfoGetComplete() {
  if (auto* pLogin = TryFindController<ILoginCoreController>(); ZUZ_CHECK_POINTER(pLogin))
    pLogin->OnMrlUserLogin(m_mapCookies, {});
}

void CUIMrlLoginController::ShowProgress(const QString& text) {
  if (!m_loadingText) return;
  m_loadingText->setText(text);
  m_loadingText->show();
  BaseLib::Base::SetTimer(this, m_pProgressTimer, kProgressStepMs, [this, text] {
    if (!m_loadingText) return;
    const QString shown = m_loadingText->text();
    m_loadingText->setText(shown.size() < text.size() + kMostDots ? shown + '.' : text);
  });
}

void CUIMrlLoginController::HideLoadingProgress() {
  ZUZ_INFO("HideLoadingProgress");
  BaseLib::Base::EraseTimer(m_pProgressTimer);
  if (m_loadingText) m_loadingText->hide();
  if (m_ptrWebKit) m_ptrWebKit->show();
}
