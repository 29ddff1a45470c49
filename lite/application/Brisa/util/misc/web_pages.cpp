/*
 * Shows web pages in windows of the client or hands them to the system. A client window is created
 * under a chosen name, and ShowPage then uses that name to find its controller and pass it the
 * page's properties. OpenUrl adds the login where the domain calls for it and ends in OpenUrlRaw,
 * which falls back to a client window when the system cannot take the address. OpenFeedBackWnd
 * keeps the last feedback address in the settings, so that a later call can show it without
 * waiting.
 */
#include "lite/application/Brisa/util/misc/web_pages.h"

#include <QDateTime>
#include <QProcess>

#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/interfaces/web_window.h"
#include "lite/application/Brisa/module/ScreenCut/screen_shot_binding.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/url_secrets.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/base/json.h"
#include "platform/system/process.h"

namespace Zuz::Misc {
namespace {

constexpr char kWindowNamePrefix[] = "ZuzMiscWebWnd";
constexpr char kFeedbackUrlKey[] = "tarnClassroomFeedbackUrl";
constexpr int kHandlerQueryLimitMs = 3000;
constexpr QSize kFallbackWindowSize(800, 600);
constexpr QSize kFeedbackWindowSize(760, 565);

struct WindowLook {
  QSize size;
  bool topmost;
  bool sizeChangeable;
  bool showMaxBtn;
  bool showMinBtn;
  bool showCloseBtn;
};

// The counter keeps ids apart within one second, as in 1700000000_1 and 1700000000_2; the time
// keeps them apart from those of earlier runs.
QString NewWindowId() {
  static unsigned serial = 0;
  return zuzSprintfSafeFmt("{}_{}", QDateTime::currentSecsSinceEpoch(), ++serial);
}

QWidget* CreateWebWindow(const CCoreControllerBase& owner, const QString& name) {
  QWidget* window = nullptr;
  // The name has to be set while the object is being created, because ShowPage looks the
  // controller up by it right afterwards.
  const auto giveName = [name](CCoreControllerBase*, const QString&, QString& instanceName) { instanceName = name; };
  Core::CreateGFObjectInContext(owner.GetContextID(), IUIWebWndController::xtml, &window, nullptr, giveName);
  return window;
}

IUIWebWndController* ShowPage(const CCoreControllerBase& owner, const QString& name, const QString& url,
                              const QString& title, const WindowLook& look, QVariantMap properties) {
  // A window that could not be created shows up here as a missing controller, and the caller gets
  // null.
  auto* pWebWndController = owner.TryFindController<IUIWebWndController>(name);
  if (!ZUZ_ASSERT(pWebWndController)) return nullptr;
  // The map is a copy. The keys set here replace entries of the same name from the caller; its
  // other entries go through unchanged.
  properties["title"] = title;
  properties["url"] = url;
  properties["width"] = look.size.width();
  properties["height"] = look.size.height();
  properties["topmost"] = look.topmost;
  properties["sizeChangeable"] = look.sizeChangeable;
  properties["showMaxBtn"] = look.showMaxBtn;
  properties["showMinBtn"] = look.showMinBtn;
  properties["showCloseBtn"] = look.showCloseBtn;
  pWebWndController->ShowWebPage(properties);
  return pWebWndController;
}

IUIWebWndController* ShowInOrdinaryWindow(CCoreControllerBase* controller, const QString& url, const QString& title,
                                          QSize size, bool topmost) {
  return ShowWebPageInClient(controller, url, title, size.width(), size.height(), topmost, false, true, true, true);
}

void ShowFeedbackPage(CCoreControllerBase* controller, const QString& url) {
  ShowInOrdinaryWindow(controller, url, QObject::tr("联系客服"), kFeedbackWindowSize, /*topmost=*/true);
}

// xdg-open may run for as long as the program that it starts, so its result cannot be awaited.
bool SystemCanOpen(const QUrl& url) {
  // With a scheme in front, the address cannot be taken for an option.
  if (!url.isValid() || url.scheme().isEmpty()) return false;
  // Web and file addresses are taken to have a handler, which saves starting a process for the
  // common case. Other schemes are looked up.
  if (url.isLocalFile() || url.scheme() == "http" || url.scheme() == "https") return true;
  QProcess query;
  query.start("xdg-mime", {"query", "default", "x-scheme-handler/" + url.scheme()});
  // This blocks the calling thread for up to 3 seconds. A query that fails to start or runs out of
  // time counts as no handler, as does empty output, which means that no program is registered for
  // the scheme.
  return query.waitForFinished(kHandlerQueryLimitMs) && !query.readAllStandardOutput().trimmed().isEmpty();
}

QString FeedbackUrlIn(const QString& reply) {
  const Json::Value root = platform::ParseJson(reply.toStdString()).value_or({});
  // A missing `retcode` is an empty optional, which does not equal 0, so it is treated as a
  // failure like any other code. The same holds for a reply that is not JSON.
  if (platform::JsonGet<int>(root, "retcode") != 0) return {};
  return QString::fromStdString(platform::JsonString(platform::JsonMember(root, "result"), "teacher_client_win_other"));
}

}  // namespace

IUIWebWndController* ShowWebPageInClient(CCoreControllerBase* pContext, const QString& url, const QString& title,
                                         int width, int height, bool topmost, bool, bool sizeChangeable,
                                         bool showMaxBtn, bool showCloseAndMinBtn, const QVariantMap& properties) {
  ZUZ_REQUIRE(pContext, nullptr);
  // The check does not end the call. A window of fixed size still opens, but without the maximise
  // button, which is masked out below.
  if (!sizeChangeable) ZUZ_CHECK(showMaxBtn == false);
  const QString name = kWindowNamePrefix + NewWindowId();
  CreateWebWindow(*pContext, name);
  const WindowLook look{{width, height},    topmost,           sizeChangeable, showMaxBtn && sizeChangeable,
                        showCloseAndMinBtn, showCloseAndMinBtn};
  return ShowPage(*pContext, name, url, title, look, properties);
}

IUIWebWndController* ShowWebPageInClientWithId(CCoreControllerBase* pContext, const QString& strId, const QString& url,
                                               const QString& title, int width, int height, bool topmost,
                                               bool keepFrameStyle, bool sizeChangeable, bool showMaxBtn,
                                               bool showMinBtn, bool showCloseBtn, const QVariantMap& properties) {
  ZUZ_REQUIRE(pContext, nullptr);
  // An empty id is replaced by a fresh one, so that such calls do not end up sharing a window.
  const QString name = kWindowNamePrefix + (ZUZ_ASSERT(!strId.isEmpty()) ? strId : NewWindowId());
  // The frame style is chosen only when the window is created. A later call with the same id
  // brings a new page, size and buttons to the existing window, but its keepFrameStyle has no
  // effect.
  if (!pContext->TryFindController<IUIWebWndController>(name)) {
    auto* wid = qobject_cast<CZuzRootWindowWidget*>(CreateWebWindow(*pContext, name));
    if (!keepFrameStyle && ZUZ_CHECK_POINTER(wid))
      wid->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NormalTitle, 0);
  }
  const WindowLook look{{width, height}, topmost, sizeChangeable, showMaxBtn, showMinBtn, showCloseBtn};
  return ShowPage(*pContext, name, url, title, look, properties);
}

bool OpenUrlRaw(const QUrl& url) {
  // True here means that xdg-open was started, not that a page appeared. The encoded form turns
  // characters such as spaces into %20 for the command line.
  if (SystemCanOpen(url) && platform::system::StartDetached({"xdg-open", url.toEncoded().toStdString()})) {
    return true;
  }
  // The fallback belongs to the global controller's context, and its pointer becomes the result:
  // false if no window controller was found.
  return ShowInOrdinaryWindow(Core::GetGoloableController(), url.toString(), {}, kFallbackWindowSize,
                              /*topmost=*/false);
}

void OpenUrl(const QString& strUrlB) {
  ZUZ_CHECK(!strUrlB.isEmpty());
  ZUZ_INFO("[OpenUrl]:{}", BaseLib::PlatformUtil::MaskUrlSecrets(strUrlB));
  const QUrl url(strUrlB);
  // Only pages of the messenger's domain go through the login step; other sites get the address
  // exactly as given.
  if (!Hosts::IsInDomain(url, Hosts::MessengerDomain())) {
    OpenUrlRaw(url);
    return;
  }
  auto* pLogin = Core::FindGlobalController<ILoginCoreController>();
  ZUZ_REQUIRE(pLogin);
  auto* requester = dynamic_cast<CCoreControllerBase*>(pLogin);
  // If the login address cannot be had, the plain address is opened instead, so the user still
  // reaches the page.
  const auto open = [url](bool ok, const QString& withLogin) { OpenUrlRaw(ok ? QUrl(withLogin) : url); };
  pLogin->GetLoginStatuUrlTo302ForOpenBrowser(requester, strUrlB, {requester, open});
}

void OpenFeedBackWnd(CCoreControllerBase* pCT) {
  ZUZ_REQUIRE(pCT);
  QString cached;
  BaseLib::Base::GetStringConfig(kFeedbackUrlKey, cached, false);
  // A stored address is shown at once. The request below goes out all the same, to refresh the
  // setting for the next call.
  const bool shown = !cached.isEmpty();
  if (shown) ShowFeedbackPage(pCT, cached);

  const QString service = "https://" + Hosts::FeedbackHost() + "/cgi-bin/tarn_service_service";
  Net::CallWebCGI(pCT, service,
                  [controller = QPointer(pCT), shown](const Net::NetErrorInfo& error, const QString& reply) {
                    const QString url = error.errorCode == 0 ? FeedbackUrlIn(reply) : QString();
                    // After a failure the old address stays in the settings, since an empty one is
                    // not stored.
                    if (!url.isEmpty()) BaseLib::Base::SetStringConfig(kFeedbackUrlKey, url, false);
                    // The page is already open from the stored address; going on would open a
                    // second window, or report an error that the user need not see.
                    if (shown) return;
                    if (url.isEmpty()) return UIUtil::ShowToast("获取反馈链接失败，请稍后重试");
                    ShowFeedbackPage(controller, url);
                  });
}

void CaptureScreen(CZuzFunction<void(QString, QString)> callback) {
  ScreenShotForMac* p = ScreenShotForMac::Instance();
  if (!ZUZ_CHECK_AS(FaultCheck, p, "p")) return;
  // The picture and format arrive by reference but are copied into the callback's own arguments,
  // so it cannot change the originals.
  p->captureScreen(
      {callback.GetController(), [callback](QString& picture, QString& format) { callback(picture, format); }});
}

}  // namespace Zuz::Misc
