/*
 * Turns the maximise button of a top-level window into one that moves the window into a host
 * widget and back out. SetRootWinMaxizeButtonToDockButton() stores the host on the button, and
 * ToggleDock() then alternates between DockInto() and Undock(). DockInto() records the geometry,
 * the minimise button, the topmost state and the native styles before it changes the parent.
 * Undock() puts them back, so it relies on a DockInto() before it.
 */
#include <QStyle>

#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "lite/framework/edubase/platform/windows_only.h"

using namespace BaseLib::PlatformUtil;

namespace {

// The state of docking lives in properties of the maximise button, where other libraries read it.
constexpr char kIsDockButton[] = "__closeBtnAsDockBtn";
constexpr char kHost[] = "__dockToWidget";
// This and the entries below are written by DockInto() and read back by Undock().
constexpr char kOldGeometry[] = "__oldWndGeo";
constexpr char kHadMinButton[] = "__oldMinBtnShow";
constexpr char kWasTopmost[] = "__isSelfWndTopmost";
constexpr std::pair<const char*, GetWindowLongFieldRawEnum> kNativeStyles[] = {
    {"__selfwindowStyle", GetWindowLongFieldRawEnum::kStyle},
    {"__selfwindowExStyle", GetWindowLongFieldRawEnum::kExtendedStyle},
};

constexpr char kLogTag[] = "WinDock";
constexpr int kRepolishDelayMs = 100;

}  // namespace

void CZuzRootWindowWidget::SetRootWinMaxizeButtonToDockButton(QWidget* pDockTo, bool dockNow) {
  ZUZ_CHECK(parent() == nullptr);
  ZUZ_CHECK(m_nowIsDockingToHost == false);
  ZUZ_REQUIRE(m_maxButton && pDockTo);
  m_maxButton->setObjectName("WinSysButton_DockBtn");
  m_maxButton->setToolTip("停靠窗口");
  m_maxButton->setProperty(kIsDockButton, true);
  // Held as a QPointer, the host reads as null once it is destroyed, and ToggleDock() then does
  // nothing.
  m_maxButton->setProperty(kHost, QVariant::fromValue(QPointer(pDockTo)));
  m_nowIsDockingToHost = false;
  // The click takes the route of a user's click, so the properties above must be set by now.
  if (dockNow) m_maxButton->click();
  ZUZ_LOG(kLogTag, "{} dock to{} initDock:{}", objectName(), pDockTo, dockNow);

  // Style rules for the button's new name apply only after this.
  BaseLib::Base::PostDelayInMainThread(this, kRepolishDelayMs, [this] {
    ZUZ_REQUIRE(m_maxButton && m_maxButton->style());
    m_maxButton->style()->unpolish(m_maxButton);
    m_maxButton->style()->polish(m_maxButton);
  });
}

bool CZuzRootWindowWidget::HasDockButton() const {
  return m_maxButton && m_maxButton->property(kIsDockButton).toBool();
}

void CZuzRootWindowWidget::ToggleDock() {
  const auto host = m_maxButton->property(kHost).value<QPointer<QWidget>>();
  if (!host) return;
  if (m_nowIsDockingToHost) {
    Undock();
  } else {
    DockInto(*host);
  }
  // The flag flips only after the move, so events delivered during it still see the former state,
  // while the layout update and the signal below see the new one.
  m_nowIsDockingToHost = !m_nowIsDockingToHost;
  BaseLib::Debug::ZuzWriteLogRaw(__FILE__, __LINE__, "onMaxOrNormal_onDock", BaseLib::Debug::LOG_LEVEL_INFO, kLogTag,
                                 zuzSprintfSafeFmt("{} dock changed:{}", objectName(), m_nowIsDockingToHost));
  UpdateWinLayoutPos();
  emit Signal_OnWindowDockStateChange(m_nowIsDockingToHost);
}

void CZuzRootWindowWidget::DockInto(QWidget& host) {
  const CZuzHwnd handle{NativeHandle()};
  m_maxButton->setProperty(kOldGeometry, geometry());
  // isVisibleTo() asks whether the button would show if the window did, so the answer also holds
  // for a window that is hidden at the moment.
  m_maxButton->setProperty(kHadMinButton, m_minButton && m_minButton->isVisibleTo(this));
  m_maxButton->setProperty(kWasTopmost, IsWindowTopmost(handle));
  for (const auto& [name, field] : kNativeStyles) m_maxButton->setProperty(name, qint64{GetWindowLongW(handle, field)});
  if (ZUZ_CHECK_POINTER(m_minButton)) m_minButton->hide();

  // A change of parent hides a visible widget, so its visibility is noted first and show() is
  // called again at the end.
  const bool wasVisible = isVisible();
  if (wasVisible) ReleaseFromWindowManager(this);
  if (host.layout()) {
    host.layout()->addWidget(this);
  } else {
    setParent(&host);
    move(0, 0);
  }
  if (wasVisible) show();
}

void CZuzRootWindowWidget::Undock() {
  // The native window has to start out in its place: moved while the window manager adopts it, Qt may lose track of it.
  const QRect oldGeometry = m_maxButton->property(kOldGeometry).toRect();
  hide();
  setGeometry(oldGeometry);
  setParent(nullptr);
  for (const auto& [name, field] : kNativeStyles) {
    SetWindowLongW({NativeHandle()}, field, m_maxButton->property(name).toUInt());
  }
  // The native window is a new one. It loses its decorations before the window manager places it.
  if (BaseLib::Base::IsCurPlatformType_Mac()) m_isSetBoderLess = false;
  // Except on macOS, an earlier call has normally set the flag and this returns at once. The
  // frameless hint survives setParent(), which clears only the window type bits.
  setWidgetBorderless();
  setGeometry(oldGeometry);
  if (ZUZ_CHECK_POINTER(m_minButton)) m_minButton->setVisible(m_maxButton->property(kHadMinButton).toBool());
  SetWindowTopmost(this, m_maxButton->property(kWasTopmost).toBool());
  show();
}
