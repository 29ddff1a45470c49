/*
 * Builds a window with a title area of its own and takes the system frame away. The constructor
 * lays out the parts with defaults, onLoaded() overwrites these from the object's properties, and
 * UpdatePropertysToUI() carries the result to the widgets. The window filters its own events and
 * those of its title strip, so dragging and the removal of the frame start in eventFilter(). Each
 * window is in a global set from construction to destruction, and its end is reported to the
 * application host with the total time it was shown.
 */
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>

#include "lite/framework/edubase/base/app_identity.h"
#include "lite/framework/edubase/base/application_host.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/window_util.h"

namespace {

constexpr QSize kInitialSize(320, 198);

template <typename T>
void ReadProperty(const QObject& object, const char* name, T& member) {
  // A property that was not set leaves the member's default alone.
  if (const QVariant value = object.property(name); value.isValid()) member = value.value<T>();
}

QHBoxLayout* AddSubLayout(QHBoxLayout& parent) {
  auto* layout = new QHBoxLayout;
  layout->setContentsMargins(0, 0, 0, 0);
  parent.addLayout(layout);
  return layout;
}

}  // namespace

std::set<CZuzRootWindowWidget*> g_ptrZuzRootWindowWidgetList;
// Icon size, margins and the initial style read this during construction, so a change reaches only
// windows built later. Painting reads it each time.
bool CZuzRootWindowWidget::s_isForD12 = false;

CZuzRootWindowWidget::CZuzRootWindowWidget(QWidget* parent)
    : ZuzCustomDialogBase(parent),
      m_showMinButton(parent == nullptr),
      m_rootWinStyle(s_isForD12 ? RootWinStyle_BigTitle : RootWinStyle_NormalTitle),
      m_setFramelessByNativeFunc(BaseLib::Base::IsCurPlatformType_Mac()) {
  g_ptrZuzRootWindowWidgetList.insert(this);

  m_mainLayout = new QVBoxLayout(this);
  m_mainLayout->setObjectName("WinMainLayout");
  m_mainLayout->setSpacing(0);
  BuildTitleArea();

  const QScreen* primary = QGuiApplication::primaryScreen();
  const auto connection =
      connect(primary, &QScreen::logicalDotsPerInchChanged, this, &CZuzRootWindowWidget::onLogicalDotsPerInchChanged);
  ZUZ_CHECK(connection);
  resize(primary ? kInitialSize.boundedTo(primary->virtualSize()) : kInitialSize);
  // Installed last, so this window's own events from the building above do not pass through
  // eventFilter().
  installEventFilter(this);
}

CZuzRootWindowWidget::~CZuzRootWindowWidget() {
  if (m_pStickToWin) m_pStickToWin->removeEventFilter(this);
  g_ptrZuzRootWindowWidgetList.erase(this);
  // Must come before the report, or a window destroyed while shown would leave out its last
  // stretch.
  StopShownClock();
  if (BaseLib::ICoreApplicationHost* host = BaseLib::Core::GetCoreAppHost()) {
    host->OnAppCoreEvent(BaseLib::ICoreApplicationHost::ACE_RootWindowDestroyed,
                         QStringList{objectName(), windowTitle()}, m_totalShowMs);
  }
}

void CZuzRootWindowWidget::BuildTitleArea() {
  m_TopNCAreaParent = new QWidget(this);
  m_TopNCAreaParent->setObjectName("WinTopNCArea");
  m_TopNCAreaParent->installEventFilter(this);

  m_iconLable = new QLabel(m_TopNCAreaParent);
  m_iconLable->setObjectName("VykZuz_SysWin_TitleIcon");
  m_iconLable->setFixedSize(s_isForD12 ? QSize(24, 24) : QSize(16, 16));
  m_iconLable->hide();

  m_titleLabel = new QLabel(m_TopNCAreaParent);
  m_titleLabel->setObjectName("VykZuz_SysWin_TitleLabel");
  // Presses on the text fall through to the strip, whose filter starts the drag.
  m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

  m_titleLayout = new QHBoxLayout(m_TopNCAreaParent);
  m_titleLayout->setObjectName("titlelayout");
  m_titleLayout->setContentsMargins(s_isForD12 ? 10 : 8, 0, 0, 0);
  m_titleLayout->setSpacing(s_isForD12 ? 1 : 5);
  m_titleLayout->addWidget(m_iconLable);
  m_titleSubLayout1 = AddSubLayout(*m_titleLayout);
  // The stretches on both sides share the free room equally. This centres the second sub layout
  // between its neighbours, not in the window.
  m_titleLayout->addStretch();
  m_titleSubLayout2 = AddSubLayout(*m_titleLayout);
  m_titleLayout->addStretch();
  m_titleSubLayout3 = AddSubLayout(*m_titleLayout);
  BuildSystemButtons();
  m_titleLayout->addSpacing(5);
}

CZuzRootWindowWidget* CZuzRootWindowWidget::FindRootWinByObjName(const QString& objectName) {
  // The set is ordered by address, so among windows of the same name the pick is arbitrary.
  const auto found = std::ranges::find(g_ptrZuzRootWindowWidgetList, objectName, &QObject::objectName);
  return found == g_ptrZuzRootWindowWidgetList.end() ? nullptr : *found;
}

bool CZuzRootWindowWidget::IsDesktop() { return BaseLib::Base::GetPlatformCategory() == 0; }

void CZuzRootWindowWidget::onLoaded(const QMap<QString, QVariant>&) {
  ReadProperty(*this, "titleHeight", m_titleHeight);
  ReadProperty(*this, "boarderWidth", m_boarderWidth);
  ReadProperty(*this, "showMaxButton", m_showMaxButton);
  ReadProperty(*this, "showMinButton", m_showMinButton);
  ReadProperty(*this, "showCloseButton", m_showCloseButton);
  ReadProperty(*this, "showFullScreenButton", m_showFullScreenButton);
  ReadProperty(*this, "windowText", m_windowText);
  ReadProperty(*this, "externStyle", m_externStyle);
  UpdatePropertysToUI();
}

void CZuzRootWindowWidget::UpdatePropertysToUI() {
  // Off the desktop this overrides whatever the properties asked for.
  if (!IsDesktop()) m_showMaxButton = m_showMinButton = m_showFullScreenButton = false;
  // Tools, tool tips and splash screens have the popup's bits too.
  if (windowFlags().testFlag(Qt::Popup)) {
    HideMinAndMaxButton(false);
  } else {
    if (ZUZ_CHECK_POINTER(m_minButton)) m_minButton->setVisible(m_showMinButton);
    if (ZUZ_CHECK_POINTER(m_maxButton)) m_maxButton->setVisible(m_showMaxButton);
  }
  if (ZUZ_CHECK_POINTER(m_closeButton)) m_closeButton->setVisible(m_showCloseButton);
  if (m_fullScreenButton) m_fullScreenButton->setVisible(m_showFullScreenButton);
  ZUZ_CHECK(m_showFullScreenButton == false);

  SetRootWinTitleHeight(m_titleHeight);
  setWindowTitle(m_windowText);
  if (ZUZ_CHECK_POINTER(m_titleLabel)) m_titleLabel->setText(m_windowText);
  SetMaxBtnStateAsWindowState();
  SetRootWinStyle(m_rootWinStyle);
}

void CZuzRootWindowWidget::SetRootWinMobileAttr(WindowDirection direction, WindowSizePolicy sizePolicy) {
  m_mobileDirection = direction;
  m_mobileSizePolicy = sizePolicy;
}

void CZuzRootWindowWidget::SetRootWinToPopupWin() {
  // setWindowFlags() hides a window that is already shown, so this belongs before show().
  setWindowFlags(windowFlags() | Qt::Popup);
  if (m_minButton) m_minButton->hide();
  if (m_maxButton) m_maxButton->hide();
}

void CZuzRootWindowWidget::SetRootWinTranslucentBackground() {
  // Has to run before setWidgetBorderless(), which the first Polish, Show or Paint event calls.
  ZUZ_CHECK(!m_isSetBoderLess);
  setWindowFlag(Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
}

// Left to make the window itself, winId() would give each child of the parent a native window as well.
WId CZuzRootWindowWidget::NativeHandle() {
  if (isWindow()) create();
  // For a docked window this is the handle of the top-level window around it, not one of its own.
  return window()->winId();
}

void CZuzRootWindowWidget::setWidgetBorderless() {
  // The flag is set before the work is done, so an event that arrives meanwhile and calls this
  // again returns here. Undock() clears it on macOS, where the new native window needs the
  // treatment once more.
  if (std::exchange(m_isSetBoderLess, true)) return;
  if (BaseLib::Base::IsCurPlatformType_Mac()) {
    const WId handle = NativeHandle();
    BaseLib::PlatformUtil::MakesureWindowIsAboveParent(window());
    // The native way leaves Qt's window flags as they are; otherwise macOS takes the common path
    // below.
    if (m_setFramelessByNativeFunc) return BaseLib::PlatformUtil::SetFrameless(handle);
  }
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
}

void CZuzRootWindowWidget::closeEvent(QCloseEvent* event) {
  // Either flag keeps the window from closing, but only m_hideOnClose also hides it. Listeners of
  // Signal_BeforeWindowClose are not asked in either case.
  if (m_hideOnClose || m_refuseClose) {
    event->ignore();
    if (m_hideOnClose) hide();
    return;
  }
  bool cancelClose = false;
  // The pointer leads to a local variable, so a listener has to answer during the emit. A queued
  // connection would come too late.
  emit Signal_BeforeWindowClose(&cancelClose);
  if (cancelClose) {
    event->ignore();
    ZUZ_ERROR("RootWindow closed canceled by Signal_BeforeWindowClose:{}", objectName());
  }
  // A close event starts out accepted, so the base class gets it unless the close was cancelled
  // above.
  if (event->isAccepted()) ZuzCustomDialogBase::closeEvent(event);
}
