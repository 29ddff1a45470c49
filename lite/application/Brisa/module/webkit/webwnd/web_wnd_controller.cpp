/*
 * Runs a separate window that shows a web page, as opened by other pages or by native code.
 * Creation prepares the frame: it is remembered, set to delete itself on close, and watched for
 * being shown. Each ShowWebPage then stores the properties, fits size and buttons, shows or hides
 * the window and loads the address if needed. Showing the window triggers two delayed steps, one
 * for staying on top and one for the title area. Both read the stored state when they run, so they
 * use the latest values.
 */
#include "lite/application/Brisa/module/webkit/webwnd/web_wnd_controller.h"

#include <QBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "lite/application/Brisa/util/core/core_events.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/window_util.h"

using BaseLib::Base::PostDelayInMainThread;

namespace {

constexpr int kTopmostDelayMs = 50;
constexpr int kTitleDelayMs = 100;

// In the order in which they are read. Some have no effect here, but a caller may ask whether one was given.
constexpr const char* kFlagKeys[] = {"linkTitle",      "centerTitle",     "highTitle",       "centerParent",
                                     "fixPosition",    "topmost",         "showMaxBtn",      "showMinBtn",
                                     "showCloseBtn",   "hideIfLoseFocus", "hidden",          "showIcon",
                                     "showColorIcon",  "showRefreshBtn",  "sizeChangeable",  "maximize",
                                     "enableJsDialog", "hideTitleBar",    "HasWindowTileBar"};

}  // namespace

ZUZ_REGISTER_CONTROLLER(CUIWebWndController, IUIWebWndController);

// m_hostWnd is not set until the frame has been created, so the root window is asked for directly
// here.
CUIWebWndController::CUIWebWndController(QWidget* host, QObject* parent) : CUIZuzWebKitControllerBase(host, parent) {
  if (ZUZ_CHECK_POINTER(GetZuzRootWindow())) GetZuzRootWindow()->SetFocusOnPress(true);
}

void CUIWebWndController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  m_hostWnd = GetZuzRootWindow();
  ZUZ_REQUIRE(m_hostWnd);
  // Qt hides a visible window when its flags change, so this belongs here, before the window is
  // first shown.
  if (BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_IOS) m_hostWnd->setWindowFlag(Qt::WindowStaysOnTopHint);
  SetDeleteOnClose();
  CUIZuzWebKitControllerBase::OnHostFrameCreatedButChildFrameMaybeNotCreated();
  Zuz::Core::ZuzScreenCapture::AddScreenExcludeWindow(this, m_hostWnd);
  m_eventFilter.InstallEventFilter(m_hostWnd, [this](QObject*, QEvent* event) {
    // Runs at every show, so a window that was hidden gets its place on top again. The delay lets
    // the show finish first, and returning false leaves the event to the window.
    if (event->type() == QEvent::Show) PostDelayInMainThread(this, kTopmostDelayMs, [this] { ApplyTopmost(); });
    return false;
  });
  connect(m_hostWnd, &CZuzRootWindowWidget::Signal_BeforeWindowClose, this, [this] {
    // Called through a copy, so the function stays alive even if it replaces or clears
    // m_beforeClose while running.
    if (const auto callback = m_beforeClose; callback.IsCallable()) callback();
  });
}

void CUIWebWndController::OnHostFrameWillFirstShow(QWidget* host) {
  ZUZ_REQUIRE(m_hostWnd);
  auto* reload = new QToolButton;
  reload->setObjectName("VYKZuz_Sys_WinReloadBtn ZuzRefreshToolBtn");
  // The button is made without a parent; adding it to the layout gives it to the window, which
  // then deletes it.
  m_hostWnd->titleRightLayout()->addWidget(reload);
  connect(reload, &QToolButton::clicked, this, &CUIWebWndController::Refresh);
  CUIZuzWebKitControllerBase::OnHostFrameWillFirstShow(host);
  Listen<Zuz::Core::Event::Evt_AppWillQuit>([this] {
    if (ZUZ_CHECK_POINTER(GetHostControlRootWnd())) GetHostControlRootWnd()->close();
  });
}

void CUIWebWndController::ShowWebPage(const QVariantMap& properties) {
  ZUZ_REQUIRE(m_hostWnd);
  ParseWindowProperties(properties);
  ZUZ_REQUIRE(!m_strUrl.isEmpty());
  // exchange stores the new address and returns the old one. Showing the same address again is
  // thus no change, and the page keeps its state instead of being loaded anew.
  const bool urlChanged = std::exchange(m_strLoadedUrl, m_strUrl) != m_strUrl;
  AdjustWindowSize();
  AdjustButtons();
  if (Flag("hidden")) {
    m_hostWnd->hide();
  } else {
    ShowAndPlace();
  }
  // A request with a body is sent on every call, even when the address is the same.
  if (!m_strBody.isEmpty()) {
    Post(m_strUrl, m_strBody, m_strHeader);
  } else if (urlChanged) {
    PutUrl(m_strUrl);
  }
  if (Flag("enableJsDialog")) OpenJSDialog(true);
}

// Sizes, position and texts are replaced on each call, so one that is left out becomes 0 or empty.
// Flags are different: one that is left out keeps its value from an earlier call.
void CUIWebWndController::ParseWindowProperties(const QVariantMap& properties) {
  m_pageSize = {properties["width"].toInt(), properties["height"].toInt()};
  m_minimumSize = {properties["miniWidth"].toInt(), properties["miniHeight"].toInt()};
  m_position = {properties["left"].toInt(), properties["top"].toInt()};
  m_strUrl = properties["url"].toString();
  m_strTitle = properties["title"].toString();
  m_strLinkTitleUrl = properties["linkTitleUrl"].toString();
  m_strBody = properties["postData"].toString();
  m_strHeader = properties["header"].toString();
  for (const char* key : kFlagKeys) {
    if (properties[key].isValid()) m_flags[key] = properties[key].toBool();
  }
}

void CUIWebWndController::AdjustWindowSize() {
  ZUZ_REQUIRE(m_hostWnd);
  if (Flag("sizeChangeable")) {
    // An earlier call may have fixed the size.
    m_hostWnd->setMinimumSize(0, 0);
    m_hostWnd->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  // isEmpty() is true when either side is 0 or less, so a minimum needs both width and height.
  if (!m_minimumSize.isEmpty()) m_hostWnd->setMinimumSize(m_minimumSize);
  // The requested size is that of the page, and the frame's margins come on top: with 5 on each
  // side, 800 x 600 becomes 810 x 610.
  const QSize size = m_pageSize.grownBy(m_hostWnd->GetRootWinContentMargin());
  if (!m_hostWnd->isMaximized()) m_hostWnd->resize(size);
  // The size is fixed only when the flag was given as false. If it was never given, the window's
  // limits stay as they are.
  if (IsOptionalBoolSet("sizeChangeable") && !Flag("sizeChangeable")) m_hostWnd->setFixedSize(size);
}

// The maximize button is hidden unless asked for, while the other two keep their state until a
// flag for them is given.
void CUIWebWndController::AdjustButtons() {
  const auto show = [this](QToolButton* button, const char* flag) {
    if (ZUZ_CHECK_POINTER(button)) button->setVisible(Flag(flag));
  };
  show(m_hostWnd->maxButton(), "showMaxBtn");
  if (IsOptionalBoolSet("showMinBtn")) show(m_hostWnd->minButton(), "showMinBtn");
  if (IsOptionalBoolSet("showCloseBtn")) show(m_hostWnd->closeButton(), "showCloseBtn");
}

void CUIWebWndController::ShowAndPlace() {
  // Brings a minimized or maximized window back first, so that it does not stay maximized when the
  // flag is off.
  m_hostWnd->showNormal();
  if (Flag("maximize")) m_hostWnd->showMaximized();
  m_hostWnd->raise();
  // The frame's margins are final only once it is shown.
  AdjustWindowSize();
  if (!m_hostWnd->isMaximized()) {
    // A position of (0, 0) counts as none given, and the window is centred.
    if (Flag("centerParent") || m_position.isNull()) {
      m_hostWnd->MoveRootWinToScreenCenter();
    } else {
      m_hostWnd->move(m_position);
    }
  }
  PostDelayInMainThread(this, kTitleDelayMs, [this] { AdjustTitleArea(); });
}

// Runs after a delay and uses the title stored by then, so one that the page has set in the
// meantime is kept.
void CUIWebWndController::AdjustTitleArea() {
  ZUZ_REQUIRE(m_hostWnd);
  if (Flag("hideTitleBar")) return m_hostWnd->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NoTitle);
  m_hostWnd->setWindowTitle(m_strTitle);
  if (!Flag("showIcon") && ZUZ_CHECK_POINTER(m_hostWnd->iconLabel())) m_hostWnd->iconLabel()->hide();
}

void CUIWebWndController::ApplyTopmost() {
  ZUZ_REQUIRE(m_hostWnd);
  // Called with false as well, so a window that was on top loses that place when the flag is
  // cleared.
  Zuz::UIUtil::SetNativeWindowTopMost(m_hostWnd, Flag("topmost"));
  if (Flag("topmost")) BaseLib::PlatformUtil::BringWindowToTop({m_hostWnd->winId()});
}

void CUIWebWndController::Refresh() {
  if (ZUZ_CHECK_POINTER(GetWebKitCtrl())) GetWebKitCtrl()->ReloadIgnoreCache();
}

void CUIWebWndController::Hide(bool close) {
  // Closing deletes the window, and the request may come from a page's own call. Posting lets that
  // call return first.
  PostDelayInMainThread(this, 0, [this, close] {
    // The window may have been closed between the request and this moment.
    if (!m_hostWnd) return;
    if (close) {
      m_hostWnd->close();
    } else {
      m_hostWnd->hide();
    }
  });
}

void CUIWebWndController::SetDeleteOnClose() {
  if (ZUZ_CHECK_POINTER(GetZuzRootWindow())) GetZuzRootWindow()->setAttribute(Qt::WA_DeleteOnClose);
}

void CUIWebWndController::OnHostWndTitleUpdated(const QString& title) {
  // Stored as well as shown, because AdjustTitleArea sets the title again from this member.
  m_strTitle = title;
  if (QWidget* spWin = GetHostControlRootWnd(); ZUZ_CHECK_POINTER(spWin)) spWin->setWindowTitle(title);
}

void CUIWebWndController::OnTitleClicked() { Zuz::Misc::OpenUrl(m_strLinkTitleUrl); }
