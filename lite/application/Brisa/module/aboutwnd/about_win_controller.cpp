/*
 * Fills the about window before it is first shown and answers its clicks. The d12 flag picks one
 * of two layouts: the smaller one hides the policy links and the upgrade box, the larger one fills
 * and connects them. Texts with links go through SetLink, and the widgets are looked up by name
 * through Element, which may give null. Uploading logs needs a signed-in user, so ViewUploadLogs
 * either sends at once or sets m_uploadAfterLogin and brings up the login window; the login event
 * then finishes the job.
 */
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "lite/application/Brisa/interfaces/about.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/interfaces/login_windows.h"
#include "lite/application/Brisa/interfaces/upload_log.h"
#include "lite/application/Brisa/util/Upgrade/upgrade_util.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/client_info.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/app_identity.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

// A fixed number, not taken from the build's clock. The rights line and GetCompileYear both follow
// it.
constexpr int kCompileYear = 2022;
constexpr int kFirstYear = 2017;
constexpr int kClicksBeforeDeveloper = 9;
constexpr int kClientLogs = 1;
constexpr int kLogCount = 3;
constexpr QSize kD12Size{460, 306};
constexpr QSize kSize{475, 360};

}  // namespace

int GetCompileYear() { return kCompileYear; }

// The product and its version, the rights, the links, the upload of the logs and the automatic-upgrade option.
class CUIAboutWinController : public CUIControllerBase, public IUIAboutWinController {
  Q_OBJECT

 public:
  using CUIControllerBase::CUIControllerBase;

  void OnHostFrameWillFirstShow() override;
  void ShowAboutWnd() override;

 public slots:
  void CloseWin();
  void OpenORVANEDebugMode() {}
  void OpenDevelopWnd();
  void ViewLetterOfUndertaking();
  void ViewUploadLogs();

 private:
  // Returns null when the lookup finds nothing, after the check has seen it, so callers test the
  // result before use. The pointer is not owned; the widget belongs to the window.
  template <class Widget>
  Widget* Element(const char* name) {
    QPointer<Widget> element;
    GetElementByNameFromHost(name, element);
    ZUZ_CHECK_AS(SafePointerCheck, element, name);
    return element;
  }
  void SetLink(const char* name, const QString& text, bool hide = false);
  bool UploadLogs();

  // Set when the user asks for an upload before signing in, and cleared by the next successful
  // login.
  bool m_uploadAfterLogin = false;
};

void CUIAboutWinController::OnHostFrameWillFirstShow() {
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  ZUZ_REQUIRE(root);
  // Closing destroys the window instead of hiding it, so pointers to its widgets must not be kept
  // beyond that.
  root->setAttribute(Qt::WA_DeleteOnClose);
  const bool d12 = IsForD12Class();
  root->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_BigTitleWithBand, d12 ? 62 : 90);
  root->HideMinAndMaxButton(false);
  root->setFixedSize(d12 ? kD12Size : kSize);
  if (QHBoxLayout* band = root->titleLayout(); ZUZ_CHECK_AS(SafePointerCheck, band, "m_veryBigTitledAreaMaybeNull")) {
    auto* logo = new QLabel;
    const qreal ratio = root->devicePixelRatioF();
    constexpr int kLogoHeight = 32;
    // The picture is chosen by IsAppForD12, a separate test from the d12 flag that picks the
    // layout. Changing one does not change the other.
    QPixmap picture(Zuz::Core::IsAppForD12() ? ":/res/pic/upgradewnd/icons-logo.png"
                                             : ":/res/pic/logo/zuz_logo_with_text.png");
    // Scaled in device pixels, then marked with the ratio so that it is drawn at its logical
    // height and stays sharp. At a ratio of 1.5 the picture is 48 pixels high and takes up 32 on
    // the layout.
    picture = picture.scaledToHeight(int(kLogoHeight * ratio), Qt::SmoothTransformation);
    picture.setDevicePixelRatio(ratio);
    logo->setPixmap(picture);
    // Index 0 puts the logo before whatever the band already holds, and the stretch of 1 lets it
    // take the free width. The layout gives the label a parent, which then deletes it.
    band->insertWidget(0, logo, 1, Qt::AlignCenter);
  }
  // In the larger layout the logo stands in place of the written title.
  if (!d12 && root->titleLabel()) root->titleLabel()->hide();

  QWidget* host = GetHostControl();
  listenSignal(host, "Zuz_About_OK_Btn ZuzStdBtn", &QPushButton::clicked, &CUIAboutWinController::CloseWin);
  for (const auto& [name, slot] :
       {std::pair{"Zuz_About_OrvaneDebugMode_Btn", &CUIAboutWinController::OpenORVANEDebugMode},
        std::pair{"Zuz_About_OpenDevelop_Btn", &CUIAboutWinController::OpenDevelopWnd}}) {
    // A missing button is skipped, and the other one is still connected.
    if (auto* button = Element<QPushButton>(name)) {
      button->setFixedSize(25, 25);
      listenSignal(host, name, &QPushButton::clicked, slot);
    }
  }
  if (auto* extra = Element<QLabel>("Zuz_ExtraInfoLabel")) {
    const QString info = Zuz::ZuzWboard::GetWcomeInfo();
    extra->setText(info);
    // An empty label would still take up room in the layout, so it is hidden.
    extra->setVisible(!info.isEmpty());
  }
  // Put before the link texts to grey them; the d12 layout keeps the default link colour.
  const QString prefix = d12 ? QString() : "<style> a:link {color:#666666} </style>";
  const QString site = "https://" + BaseLib::Core::GetAppDomainName();
  SetLink("Zuz_About_Url_Label", prefix + zuzSprintfSafeFmt("<a href = {}>{}</a>", site, site));
  if (d12) {
    if (auto* policies = Element<QWidget>("ZuzPolicyLinksWidget")) policies->hide();
    if (auto* upgrade = Element<QCheckBox>("checkBox_autoUpgrade")) upgrade->hide();
  } else {
    const bool lite = Zuz::Core::IsAppSubTypeForLite();
    // Builds the address of a page on the product's own site: number 531 gives the site followed
    // by /article/531.
    const auto article = [&](int number) { return zuzSprintfSafeFmt("{}/article/{}", site, number); };
    SetLink("PrivacyPolicyLink", zuzSprintfSafeFmt("{} <a href = {}>隐私策略</a>", prefix, article(lite ? 531 : 644)));
    SetLink("ServiceAgreementLink",
            zuzSprintfSafeFmt("{} <a href = {}>Tessel服务协议</a>", prefix, article(lite ? 530 : 645)));
    // The href is a plain word, not an address. It makes the text clickable, and the click arrives
    // through linkActivated. The label is filled either way but shown only for the lite type.
    SetLink("LetterOfUndertaking", zuzSprintfSafeFmt("{} <a href = LetterOfUndertaking>资料真实性承诺书</a>", prefix),
            !lite);
    listenSignal(host, "LetterOfUndertaking", &QLabel::linkActivated,
                 [this](const QString&) { ViewLetterOfUndertaking(); });
    SetLink("Zuz_Upload_Log", zuzSprintfSafeFmt("{} <a href = UploadLogs>上传日志</a>", prefix));
    listenSignal(host, "Zuz_Upload_Log", &QLabel::linkActivated, [this](const QString&) { ViewUploadLogs(); });
    if (auto* upgrade = Element<QCheckBox>("checkBox_autoUpgrade")) {
      // Reads the stored setting, so the box shows the real state when the window opens.
      upgrade->setChecked(Zuz::UpgradeUtil::IsAutoUpgradeOn());
      // Clicks only, so that showing the stored value changes nothing.
      ZUZ_CHECK(connect(upgrade, &QCheckBox::clicked, this, [this](bool ticked) {
        Zuz::UpgradeUtil::ChangeAutoUpgradeMode(ticked);
        Zuz::DataReport::CReport("AutoUpgradeChange").Val(1, ticked ? 1 : 0).Submit(this);
      }));
    }
  }
  if (auto* version = Element<QLabel>("Zuz_About_VerInfo_Label")) version->setText(Zuz::UIUtil::GetProductInfoString());
  if (auto* rights = Element<QLabel>("Zuz_About_CopyRight_Label")) {
    rights->setText(zuzSprintfSafeFmt("Copyright © {}-{} Quillon. All Rights Reserved.", kFirstYear, kCompileYear));
  }
  Listen<ILoginCoreController::Evt_OnLogIn>([this](const ILoginCoreController::Evt_OnLogIn& login) {
    // The order of the two tests matters: a failed login stops at the first and leaves the wish
    // pending for another try. A successful one clears the flag as it reads it, so later logins do
    // not upload again.
    if (login.nErrCode == 0 && std::exchange(m_uploadAfterLogin, false)) UploadLogs();
  });
}

void CUIAboutWinController::SetLink(const char* name, const QString& text, bool hide) {
  auto* label = Element<QLabel>(name);
  if (!label) return;
  // Set explicitly so that Qt does not have to guess from the text whether the style and the
  // anchor are markup.
  label->setTextFormat(Qt::RichText);
  label->setText(text);
  if (hide) label->hide();
}

// Works on a window that is already open too: it is brought to the front. Without a root window
// nothing happens.
void CUIAboutWinController::ShowAboutWnd() {
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  if (!root) return;
  root->setVisible(true);
  root->raise();
}

void CUIAboutWinController::CloseWin() {
  // The click comes from a button inside this window, so deletion waits for the event loop.
  // Deleting at once would destroy the sender while its signal is still running.
  if (ZUZ_CHECK(GetHostControlRootWnd())) GetHostControlRootWnd()->deleteLater();
}

// The first ten clicks of the process only count; each later one opens the developer window.
void CUIAboutWinController::OpenDevelopWnd() {
  // Static, so the count outlives the window. Clicks 1 to 10 raise it from 0 to 10; click 11 finds
  // 10 > 9 and opens the window, and the count stays at 10 from then on.
  static int s_ClickCount = 0;
  if (s_ClickCount > kClicksBeforeDeveloper) return Zuz::Core::ShowDeveloperWnd(true);
  ++s_ClickCount;
}

void CUIAboutWinController::ViewLetterOfUndertaking() {
  // Encoded once, so that "&", "#" and blanks in the name reach the page as they are.
  const QString page = "https://" + Zuz::Hosts::CourseSite() + "/act/speed_pc/index.html?pageType=commit&name=" +
                       QString::fromLatin1(QUrl::toPercentEncoding(Zuz::Core::GetSelfNickName()));
  Zuz::Misc::ShowWebPageInClient(this, page, "资料真实性承诺书", 1920, 1010, true, false, true, true, true,
                                 {{"maximize", true}});
}

// False means that no upload controller was found; then there is neither a request nor a toast.
// True means only that the request was handed over, since the outcome is not awaited here.
bool CUIAboutWinController::UploadLogs() {
  auto* logs = dynamic_cast<IUploadLogCoreController*>(FindControllerInternel("IUploadLogCoreController", {}, false));
  if (!logs) return false;
  logs->OnRecvUploadLogReq(Zuz::Core::GetSelfTinyID(), kClientLogs, quint64(QDateTime::currentSecsSinceEpoch()),
                           kLogCount, {});
  Zuz::UIUtil::ShowToast("日志上传中");
  return true;
}

void CUIAboutWinController::ViewUploadLogs() {
  // An id of 0 is taken as nobody being signed in.
  if (Zuz::Core::GetSelfTinyID() != 0) {
    UploadLogs();
    return;
  }
  // Set before the login window comes up, so that the login event finds it. If the user gives up,
  // the wish stays pending while this controller lives.
  m_uploadAfterLogin = true;
  // A login window that already exists is reused, so that there are not two of them.
  if (auto* login =
          dynamic_cast<IUITarnLoginWndController*>(FindControllerInternel("IUITarnLoginWndController", {}, true))) {
    return login->MinimizeOrRestoreWnd(false);
  }
  QWidget* window = nullptr;
  Zuz::Core::CreateGFObjectInContext(Zuz::Core::GetGolobalContextID(), IUITarnLoginWndController::xtml, &window);
  // If the window could not be made, the pointer is still null and there is nothing to show.
  if (ZUZ_CHECK(window)) window->showNormal();
}

ZUZ_REGISTER_CONTROLLER(CUIAboutWinController, IUIAboutWinController);

#include "about_win_controller.moc"
