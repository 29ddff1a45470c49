/*
 * Lets the teacher choose an online document in an embedded web page and returns its address
 * through a stored callback. Saved cookies are set first, then a posted task loads the site's
 * desktop page. Finished navigations and requests for new windows lead to one address check, which
 * remembers the document and shows or hides the start button. Showing the button also saves the
 * cookies for the next picker. PutWebUrl has to supply the callback before StartShare can hand
 * anything over.
 */
#include <QPointer>
#include <memory>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget_app.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/PPTShare/OpenMyZoqDocToSelectFile/doc_site.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/courseware_tab.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

constexpr char kSavedCookiesKey[] = "SavedZoqDocCookies";
// Shorter saved texts cannot hold a cookie worth restoring.
constexpr int kShortestSavedCookies = 5;
// An id of 5 characters or fewer keeps the start button hidden; 6 is the first length that shows
// it.
constexpr int kShortestUsableDocId = 6;
constexpr char kDesktopPath[] = "/desktop/";
constexpr char kSlidePlayerPath[] = "/meetingroom/slide/player?sceneSource=tobplayer&hideToolbar=1&docId=";
constexpr char kPageCallName[] = "JSCallNative";

// Hides the site's header logo, which would lead away from the picker.
constexpr char kHideLogoScript[] = R"(
(function () {
  function hideElementByClass(classes) {
    var found = document.getElementsByClassName(classes);
    if (found.length < 1) return;
    var style = found[0].style;
    style.height = '0px';
    style.flexBasis = '0px';
    style.visibility = 'hidden';
    style.opacity = '0';
  }
  hideElementByClass('icon-logo-combine header-logo-wrapper');
})();
)";

QString SiteOrigin() { return "https://" + Zuz::Hosts::DocumentHost(); }
// The leading dot makes this a domain cookie that also reaches subdomains. Saving compares against
// this exact text, so a cookie stored for the bare host name is not kept.
std::string CookieDomain() { return "." + Zuz::Hosts::DocumentHost().toStdString(); }

// Hands the web container's one answer to a function bound to the picker. The container may answer on its own
// thread; the object deletes itself after that single call.
class CZuzCefWebAppGetCookieCallbackWarper final : public IZuzWebApp::IZuzCefWebAppGetCookieCallback {
 public:
  explicit CZuzCefWebAppGetCookieCallbackWarper(std::function<void(const IZuzWebApp::ZuzCefCookieItem*, int)> done)
      : done_(std::move(done)) {}

  void OnGetCookieCompliete(const IZuzWebApp::ZuzCefCookieItem* items, int count) override {
    // Takes ownership before the function runs, so the object is freed on every way out. The items
    // are copied by the function during the call and are not held afterwards.
    const std::unique_ptr<CZuzCefWebAppGetCookieCallbackWarper> self(this);
    done_(items, count);
  }

 private:
  std::function<void(const IZuzWebApp::ZuzCefCookieItem*, int)> done_;
};

}  // namespace

// The document site's desktop inside the picker: it restores the site's cookies before the page loads, keeps every
// address on its own view, recognises an open document and saves the cookies then, and hands the document's address to
// the courseware tab. Main thread, except the cookie answer.
class CUIOpenMyZoqDocToSelectPPTFileWebController : public CUIZuzWebKitControllerBase,
                                                    public IUIOpenMyZoqDocToSelectPPTFileWebController {
 public:
  using CUIZuzWebKitControllerBase::CUIZuzWebKitControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  bool OnWebJsCall(const QString& name, const QString& args, QString& answer) override;
  void OnWebEvent(CUIZuzWebKitControllerBase::WebEvent event, int code) override;
  void PutWebUrl(CZuzFunction<void(QString)> selected) override;
  void StartShare() override;

  void LoadAllZoqDocCookies();
  void SaveAllZoqDocCookies();
  void InjectWebJSCode();
  bool OnMainFrameUrlChange(QString url);
  void ShowOrHideStartShareBtn(bool show);

 private:
  // Every load of the picker leaves a timed-out page for the teacher to reload.
  void Load(const QString& url) { PutUrl(url, false, false, true, false, false); }

  // The id follows the latest address on the site and becomes empty on a page that is no document,
  // while m_strDocUrl keeps the last document's address. The hidden start button covers the time
  // when the two differ.
  QString m_strDocId;
  QString m_strDocUrl;
  CZuzFunction<void(QString)> m_fnSelected;
};

ZUZ_REGISTER_CONTROLLER(CUIOpenMyZoqDocToSelectPPTFileWebController, IUIOpenMyZoqDocToSelectPPTFileWebController);

void CUIOpenMyZoqDocToSelectPPTFileWebController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  CUIZuzWebKitControllerBase::OnHostFrameCreatedButChildFrameMaybeNotCreated();
  LoadAllZoqDocCookies();
  // Posted, so the load and the lookup of the view happen after this handler has returned. The
  // cookies have been handed over by then, which lets the first request carry the saved login
  // state.
  BaseLib::Base::PostDelayInMainThread(this, 0, [this] {
    Load(SiteOrigin() + kDesktopPath);
    CZuzCefWidget* view = GetWebKitCtrl();
    if (!ZUZ_CHECK_AS(RequireCheck, view, "GetWebKitCtrl()")) return;
    connect(view, &CZuzCefWidget::Signal_OnRequestNewWindowLoadPage, this, [this](QString& url, bool& handled) {
      // Marking the request as handled and loading the address here keeps it in the picker's own
      // view. The address is checked at once, without waiting for the navigation to finish.
      handled = true;
      Load(url);
      if (OnMainFrameUrlChange(url)) InjectWebJSCode();
    });
  });
}

void CUIOpenMyZoqDocToSelectPPTFileWebController::LoadAllZoqDocCookies() {
  QString saved;
  BaseLib::Base::GetStringConfig(kSavedCookiesKey, saved, true);
  if (saved.size() < kShortestSavedCookies) return;
  int damaged = 0;
  std::vector<IZuzWebApp::ZuzCefCookieItem> items;
  // The saved text holds only names and values. Domain and path are filled in again here, with the
  // path always "/".
  for (ZoqDocSite::Cookie& cookie : ZoqDocSite::ParseSavedCookies(saved, &damaged))
    items.push_back({std::move(cookie.name), std::move(cookie.value), CookieDomain(), "/"});
  for (int i = 0; i < damaged; ++i) ZUZ_FAULT();
  if (ZUZ_CHECK_AS(SafePointerCheck, CZuzCefWidgetApp::s_pCefWebApp, "CZuzCefWidgetApp::s_pCefWebApp"))
    CZuzCefWidgetApp::s_pCefWebApp->SetCookies(SiteOrigin(), std::move(items));
}

void CUIOpenMyZoqDocToSelectPPTFileWebController::SaveAllZoqDocCookies() {
  if (!ZUZ_CHECK_AS(SafePointerCheck, CZuzCefWidgetApp::s_pCefWebApp, "CZuzCefWidgetApp::s_pCefWebApp")) return;
  QPointer<QObject> self(this);
  const std::string domain = CookieDomain();
  auto* callback =
      new CZuzCefWebAppGetCookieCallbackWarper([self, domain](const IZuzWebApp::ZuzCefCookieItem* items, int count) {
        // Runs wherever the container answers, so it only filters and formats; writing the setting
        // is left to the main thread. The domain was captured by value for this reason too.
        std::vector<ZoqDocSite::Cookie> kept;
        for (int i = 0; i < count; ++i) {
          if (items[i].domain == domain) kept.push_back({items[i].name, items[i].value});
        }
        const QString text = ZoqDocSite::FormatCookies(kept);
        // Posted with the picker as receiver, so nothing is written once it is gone.
        BaseLib::Base::PostDelayInMainThread(self.data(), 0,
                                             [text] { BaseLib::Base::SetStringConfig(kSavedCookiesKey, text, true); });
      });
  CZuzCefWidgetApp::s_pCefWebApp->GetCookiesAsync(SiteOrigin(), callback);
}

void CUIOpenMyZoqDocToSelectPPTFileWebController::InjectWebJSCode() {
  if (CZuzCefWidget* view = GetWebKitCtrl(); ZUZ_CHECK_AS(SafePointerCheck, view, "GetWebKitCtrl()"))
    view->RunJavaScriptCode(kHideLogoScript);
}

void CUIOpenMyZoqDocToSelectPPTFileWebController::OnWebEvent(CUIZuzWebKitControllerBase::WebEvent event, int code) {
  // Failed navigations, those with a nonzero code, change neither the remembered document nor the
  // button.
  if (event != WebEvent_NavigateComplete || code != 0) return;
  InjectWebJSCode();
  BaseLib::Base::PostDelayInMainThread(this, 0, [this] {
    if (!ZUZ_CHECK_AS(RequireCheck, GetWebKitCtrl(), "GetWebKitCtrl()")) return;
    OnMainFrameUrlChange(GetCurrentPageUrl_NotOriginalUrl());
  });
}

// Returns whether the address belongs to the site. An address elsewhere changes nothing, so the
// earlier document stays chosen; a site page without a document gives an id of length 0 and hides
// the button.
bool CUIOpenMyZoqDocToSelectPPTFileWebController::OnMainFrameUrlChange(QString url) {
  const ZoqDocSite::Recognised page = ZoqDocSite::RecogniseDocument(url, Zuz::Hosts::DocumentHost());
  if (!page.onSite) return false;
  m_strDocId = page.docId;
  if (!page.docId.isEmpty()) m_strDocUrl = url;
  ShowOrHideStartShareBtn(m_strDocId.size() >= kShortestUsableDocId);
  return true;
}

void CUIOpenMyZoqDocToSelectPPTFileWebController::ShowOrHideStartShareBtn(bool show) {
  Evt_RequestShowOrHideStartShareBtn event;
  event.bShow = show;
  FireEvent(event);
  // Saving waits for a recognised document, so cookies from a visit that never opened one do not
  // replace the stored text.
  if (show) SaveAllZoqDocCookies();
}

// Loads no address, despite the name: it stores the receiver of the choice and brings the picker's
// window to the centre of the screen.
void CUIOpenMyZoqDocToSelectPPTFileWebController::PutWebUrl(CZuzFunction<void(QString)> selected) {
  m_fnSelected = std::move(selected);
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  if (!ZUZ_CHECK_AS(RequireCheck, root, "GetZuzRootWindow()")) return;
  root->MoveRootWinToScreenCenter();
  root->showNormal();
}

void CUIOpenMyZoqDocToSelectPPTFileWebController::StartShare() {
  if (!m_fnSelected.IsCallable()) return ZUZ_FAULT();
  // Slide documents are sent as a player address built from the id, others as the address they
  // were opened with. indexOf gives -1 when the word is absent, and 0 does not count either, so
  // the word has to follow at least one character.
  if (m_strDocUrl.indexOf("slide") >= 1) {
    m_fnSelected(SiteOrigin() + kSlidePlayerPath + m_strDocId);
  } else {
    m_fnSelected(m_strDocUrl);
  }
}

bool CUIOpenMyZoqDocToSelectPPTFileWebController::OnWebJsCall(const QString& name, const QString&, QString&) {
  // The answer depends on the call's name alone; the arguments are not read and the reply text is
  // left as it was.
  return name == kPageCallName;
}
