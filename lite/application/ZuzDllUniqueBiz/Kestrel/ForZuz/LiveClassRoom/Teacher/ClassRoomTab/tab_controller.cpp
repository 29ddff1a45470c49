/*
 * Switches the teacher's pages and keeps the tab buttons in step with the class. Clicks and the
 * start of a class lead to SwitchToTab, which records the tab, tells the server, turns the page
 * stack and redraws the icons. Whether a click gets through depends on two separate mouse locks:
 * one on each button, lifted while this user teaches, and one on m_pTabButtonsParent, set for a
 * second around audio and video changes. The highlight and the painting both read m_bInClass and
 * m_eCurrentTab.
 */
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QToolButton>
#include <map>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/protowraper/classroomproto.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_tabs.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/main_runner_timer.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/task/clock.h"

namespace {

using namespace std::chrono_literals;
using Tab = IUIClassRoomTabControllerForTeacher::ClassRoomTabIndex;
using Tabs = IUIClassRoomTabControllerForTeacher;

constexpr quint64 kJustSwitchedMs = 6000;
constexpr unsigned kBusyLockMs = 1000;
constexpr QSize kTabIconSize{56, 26};
constexpr int kTabFontPixels = 12;
constexpr int kBarTop = 3;
constexpr int kBarHeight = 25;
constexpr int kBarRightInset = 8;

// What the server and the log call each tab.
struct TabMode {
  // The status goes to the server and the name to the log. PPT and IDE share status 6, so only the
  // name tells them apart.
  unsigned status;
  const char* name;
};

TabMode ModeOf(Tab tab) {
  switch (tab) {
    case Tabs::TabScreenShare:
      return {3, "屏幕分享"};
    case Tabs::TabPPTShare:
      return {6, "PPT模式"};
    case Tabs::TabMediaFileShare:
      return {4, "播放视频模式"};
    case Tabs::TabCameraShare:
      return {5, "摄像头模式"};
    case Tabs::TabProgramIDE:
      return {6, "编程IDE模式"};
    case Tabs::TabNull:
      return {0, "NULL"};
    default:
      return {0, "未知"};
  }
}

struct TabButtonLogoDrawImage {
  QString normalIcon;
  QString pushedIcon;
};

// The wall clock in milliseconds, which jumps when the system's clock is set.
quint64 WallMs() { return static_cast<quint64>(platform::task::WallNowMs()); }

// Qt withholds mouse events from the widget and its children while the attribute is set; the look
// does not change as it would with setEnabled(false). A null widget is skipped, since the stored
// pointers may be empty.
void SetIgnoresMouse(QWidget* widget, bool ignores) {
  if (widget) widget->setAttribute(Qt::WA_TransparentForMouseEvents, ignores);
}

}  // namespace

// The four tab buttons of the teacher's top toolbar and the stacked pages behind them. The controller switches the
// page and tells the classroom; every page decides for itself what a switch does to its share. Main thread.
class CUIClassRoomTabControllerForTeacher : public IUIClassRoomTabControllerForTeacher, public CUIClassControllerBase {
 public:
  CUIClassRoomTabControllerForTeacher(QWidget* host, QObject* parent);

  ClassRoomTabIndex GetCurrentTab() override { return m_eCurrentTab; }
  bool SwitchToTab(ClassRoomTabIndex tab) override;
  // True up to 5999 ms after a switch, false from 6000. The subtraction is unsigned: if the system
  // clock is set back past the last switch, it wraps to a huge number and the answer is false.
  bool IsTabJustSwitch() override { return WallMs() - m_uLastSwitchTick < kJustSwitchedMs; }
  void PreLoadAllTab() override;
  void EnableOrDisableCameraTab(bool enable) override;
  void DisableTabControlForMs(unsigned ms) override;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;

 private:
  void OnClassBegin() { StartClassTabState(); }
  void OnClassEnd() { EndClassState(); }
  void OnClassStatePush(const IUIClassRoomController::Evt_ClassStatePush& event);
  void OnAVStateChange(const IVideoRoomCoreController::Evt_AVStateChange& event);
  void OnTabClicked(ClassRoomTabIndex tab);
  void StartClassTabState();
  void EndClassState();
  void EnableTabControl();
  void EnableAllTabMessage(bool enable);
  void UpdateTabButtonLogoDraw();
  void FireTabeChangeEvent(Evt_OnTabSwitch event) { FireEvent(event); }
  bool PaintTabBar(QObject* watched, QEvent* event);

  // While set, SwitchToTab raises no event and sends no report.
  bool m_bPreLoading = false;
  // TabInvalid until the first switch; SwitchToTab refuses to go back to it.
  ClassRoomTabIndex m_eCurrentTab = TabInvalid;
  bool m_bInClass = false;
  quint64 m_uLastSwitchTick = 0;
  // Holds an entry even for a button that was not found, so readers must test the pointer.
  std::map<ClassRoomTabIndex, QPointer<QToolButton>> m_mapTabButons;
  QPointer<QWidget> m_pTabButtonsParent;
  QPointer<QStackedWidget> m_ptrPageContainer;
  std::map<ClassRoomTabIndex, TabButtonLogoDrawImage> m_mapTabButtonLogo;
};

ZUZ_REGISTER_CONTROLLER(CUIClassRoomTabControllerForTeacher, IUIClassRoomTabControllerForTeacher);

CUIClassRoomTabControllerForTeacher::CUIClassRoomTabControllerForTeacher(QWidget* host, QObject* parent)
    : CUIClassControllerBase(host, parent) {
  const auto icons = [](const char* name) {
    return TabButtonLogoDrawImage{QString(":/res/pic/TeacherToolBars/%1.svg").arg(name),
                                  QString(":/res/pic/TeacherToolBars/%1_pushed.svg").arg(name)};
  };
  m_mapTabButtonLogo[TabScreenShare] = icons("share_screen");
  m_mapTabButtonLogo[TabPPTShare] = icons("share_ppt");
  m_mapTabButtonLogo[TabMediaFileShare] = icons("share_video");
  m_mapTabButtonLogo[TabCameraShare] = icons("share_camera");
  m_mapTabButtonLogo[TabProgramIDE] = {};
}

void CUIClassRoomTabControllerForTeacher::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  // Listeners come first, ahead of the lookups that can return early. Events can thus arrive with
  // no toolbar or pages found, which is why the handlers check their pointers.
  Listen<IUIClassRoomController::Evt_RequestBeginClassOK>([this] { OnClassBegin(); });
  Listen<IUIClassRoomController::Evt_RequestClassOverOK>([this] { OnClassEnd(); });
  Listen(&CUIClassRoomTabControllerForTeacher::OnClassStatePush);
  Listen(&CUIClassRoomTabControllerForTeacher::OnAVStateChange);
  Listen<IVideoRoomCoreController::Evt_AVOperatorIsBusy>(
      [this](const IVideoRoomCoreController::Evt_AVOperatorIsBusy& event) {
        if (event.busy) DisableTabControlForMs(kBusyLockMs);
      });

  QWidget* toolbar = nullptr;
  if (!ZUZ_CHECK_AS(RequireCheck, GetElementByNameFromWnd("CT_IUITopTeacherToolbarControlle", &toolbar),
                    "pTopToolBarRoot"))
    return;
  m_ptrPageContainer = qobject_cast<QStackedWidget*>(GetHostControl());
  if (!ZUZ_CHECK_AS(RequireCheck, m_ptrPageContainer, "m_ptrPageContainer")) return;

  m_pTabButtonsParent = toolbar->findChild<QWidget*>("ClassRoomTabSwitchButtonParent");
  const std::pair<ClassRoomTabIndex, const char*> buttons[] = {{TabPPTShare, "TabBtn_PPT"},
                                                               {TabMediaFileShare, "TabBtn_MediaFile"},
                                                               {TabCameraShare, "TabBtn_Camera"},
                                                               {TabScreenShare, "TabBtn_Screen"}};
  for (const auto& [tab, name] : buttons) {
    auto* button = toolbar->findChild<QToolButton*>(name);
    ZUZ_CHECK_AS(RequireCheck, button, "pBtn");
    m_mapTabButons[tab] = button;
  }
  if (BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_MAC && m_mapTabButons[TabPPTShare])
    m_mapTabButons[TabPPTShare]->setProperty("text", QStringLiteral("文档"));

  for (const auto& [tab, button] : m_mapTabButons) {
    if (!ZUZ_CHECK_AS(RequireCheck, button, "it->second")) continue;
    button->setProperty("NoPushBackgroundWhenHover", true);
    button->setProperty("NoPushBackgroundWhenMouseDown", true);
    button->setProperty("NoBlendForgroundWhenDisable", true);
    button->setProperty("ForgroundColorWhenDisable", QColor(235, 235, 235, 120));
    Zuz::UIUtil::Font::SetFontPixelSize(button, kTabFontPixels);
    // The buttons keep no checked state of their own; the highlight follows m_eCurrentTab and
    // m_bInClass.
    button->setCheckable(false);
    // A structured binding cannot be captured by a lambda before C++20, so the tab is copied
    // first.
    const ClassRoomTabIndex clicked = tab;
    ZUZ_CHECK_AS(FaultCheck,
                 QObject::connect(button, &QToolButton::clicked, this, [this, clicked] { OnTabClicked(clicked); }),
                 "connection");
  }
  auto* bar = toolbar->findChild<QWidget*>("ClassRoomTabButtons");
  m_eventFilter.InstallEventFilter(
      bar, bar ? CZuzEventFilterDelegate::Callback([this](QObject* w, QEvent* e) { return PaintTabBar(w, e); })
               : CZuzEventFilterDelegate::Callback());

  m_bInClass = false;
  EnableAllTabMessage(false);
  UpdateTabButtonLogoDraw();
}

void CUIClassRoomTabControllerForTeacher::OnTabClicked(ClassRoomTabIndex tab) {
  auto* video = TryFindController<IVideoRoomCoreController>();
  CAVSdkOperator* av = video ? video->GetSDKOperatorNN() : nullptr;
  // The lock precedes the switch, so a quick second click finds the tabs blocked. It is skipped
  // when there is no video room or external capture is on.
  if (video && !(av && av->ExternalCapture_IsEnable())) DisableTabControlForMs(kBusyLockMs);
  SwitchToTab(tab);
}

// Does not compare with the current tab: choosing the same one again repeats the message and posts
// an event whose old and new tab are equal. The only refusal is TabInvalid; a missing page stack
// does not make it return false.
bool CUIClassRoomTabControllerForTeacher::SwitchToTab(ClassRoomTabIndex tab) {
  if (!ZUZ_CHECK_AS(AssertCheck, tab != TabInvalid, "tab != TabInvalid")) return false;
  if (!m_bPreLoading) {
    Evt_OnTabSwitch event;
    event.newTab = tab;
    event.oldTab = m_eCurrentTab;
    // Posted, so listeners run after this method has set m_eCurrentTab and turned the page. The
    // event is copied into the task and still carries the old tab.
    Zuz::PostOnMainRunner(this, 0ms, [this, event] { FireTabeChangeEvent(event); });
    Zuz::DataReport::CReport report("RoomTabChanged2");
    report.Val(1, static_cast<qint64>(Zuz::Core::GetSelfTinyID())).Val(2, tab);
    report.Submit(this);
  }
  m_eCurrentTab = tab;
  m_uLastSwitchTick = WallMs();

  const TabMode mode = ModeOf(tab);
  ZuzProto::ClassRoomProto::SendTeacherTabSwitched(this, mode.status,
                                                   [](int, const std::string&, const std::string&) {});

  // The tab's enum value doubles as the page index, so the order of pages in the stack has to
  // match ClassRoomTabIndex.
  if (ZUZ_CHECK_AS(RequireCheck, m_ptrPageContainer, "m_ptrPageContainer")) {
    // An index without a page leaves the shown page as it is.
    if (tab >= 0 && tab < m_ptrPageContainer->count()) m_ptrPageContainer->setCurrentIndex(tab);
    ZUZ_INFO("老师切换模式:{}", mode.name);
  }
  UpdateTabButtonLogoDraw();
  return true;
}

// Blocks the mouse on m_pTabButtonsParent and posts the release. If the class ends in the
// meantime, EnableTabControl declines and the lock stays until StartClassTabState lifts it.
void CUIClassRoomTabControllerForTeacher::DisableTabControlForMs(unsigned ms) {
  if (!ZUZ_CHECK_AS(RequireCheck, m_pTabButtonsParent, "m_pTabButtonsParent")) return;
  SetIgnoresMouse(m_pTabButtonsParent, true);
  Zuz::PostOnMainRunner(this, std::chrono::milliseconds(ms), [this] { EnableTabControl(); });
}

void CUIClassRoomTabControllerForTeacher::EnableTabControl() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_bInClass, "m_bInClass")) return;
  if (!ZUZ_CHECK_AS(RequireCheck, m_pTabButtonsParent, "m_pTabButtonsParent")) return;
  SetIgnoresMouse(m_pTabButtonsParent, false);
}

void CUIClassRoomTabControllerForTeacher::StartClassTabState() {
  // Has to be set before EnableTabControl, which refuses to unlock outside a class.
  m_bInClass = true;
  EnableTabControl();
  static_cast<IUIClassRoomTabControllerForTeacher*>(this)->SwitchToTab(TabScreenShare);
  EnableAllTabMessage(true);
  UpdateTabButtonLogoDraw();
}

void CUIClassRoomTabControllerForTeacher::EndClassState() {
  m_bInClass = false;
  EnableAllTabMessage(false);
  UpdateTabButtonLogoDraw();
}

void CUIClassRoomTabControllerForTeacher::EnableAllTabMessage(bool enable) {
  for (const auto& [tab, button] : m_mapTabButons) SetIgnoresMouse(button, !enable);
}

void CUIClassRoomTabControllerForTeacher::OnClassStatePush(const IUIClassRoomController::Evt_ClassStatePush& event) {
  // Between classes the push may still name the last teacher; nobody holds the class then.
  const quint64 holder = event.bClassBegin ? event.uCurrentTeacherUin : 0;
  if (holder == Zuz::Core::GetSelfTinyID()) {
    // Pushes can repeat during a class. Without this test each one would throw the teacher back to
    // the screen share tab.
    if (!m_bInClass) StartClassTabState();
    if (ZUZ_CHECK_AS(RequireCheck, m_pTabButtonsParent, "m_pTabButtonsParent")) m_pTabButtonsParent->setToolTip({});
    return;
  }
  if (m_bInClass) EndClassState();
  if (!ZUZ_CHECK_AS(RequireCheck, m_pTabButtonsParent, "m_pTabButtonsParent")) return;
  // With holder 1001 the tip reads 1001正在上课; with nobody holding the class it asks the user to
  // start one.
  m_pTabButtonsParent->setToolTip(holder ? QString("%1正在上课").arg(holder) : QStringLiteral("请点击上课"));
}

void CUIClassRoomTabControllerForTeacher::OnAVStateChange(const IVideoRoomCoreController::Evt_AVStateChange& event) {
  // Changes of other users are ignored. Of this user's own, entering, leaving and audio changes
  // leave the tabs usable, and the remaining states lock them for a second.
  if (event.uin != Zuz::Core::GetSelfTinyID()) return;
  switch (event.state) {
    case Zuz::EVENT_ID_ENTER:
    case Zuz::EVENT_ID_EXIT:
    case Zuz::EVENT_ID_HAS_AUDIO:
    case Zuz::EVENT_ID_NO_AUDIO:
      return;
    default:
      DisableTabControlForMs(kBusyLockMs);
  }
}

void CUIClassRoomTabControllerForTeacher::UpdateTabButtonLogoDraw() {
  for (const auto& [tab, button] : m_mapTabButons) {
    if (!button) continue;
    // Outside a class no tab is highlighted, though m_eCurrentTab may still hold one.
    const bool highlighted = tab == m_eCurrentTab && m_bInClass;
    const auto logo = m_mapTabButtonLogo.find(tab);
    if (ZUZ_CHECK_AS(AssertCheck, logo != m_mapTabButtonLogo.end(), "m_mapTabButtonLogo")) {
      button->setIcon(QIcon(highlighted ? logo->second.pushedIcon : logo->second.normalIcon));
      button->setIconSize(kTabIconSize);
      button->setProperty("NoIconLighterWhenHover", tab == m_eCurrentTab);
    }
    button->setStyleSheet(highlighted ? "color:#000" : "color:#666");
  }
}

// Walks through the tabs, leaving out screen share when IsForD12Class() holds, and then asks for
// the remembered one. The flag has to stay set through that last switch, or the return would be
// announced as a real one. Each switch also renews m_uLastSwitchTick, so IsTabJustSwitch reports
// true for the next six seconds.
void CUIClassRoomTabControllerForTeacher::PreLoadAllTab() {
  m_bPreLoading = true;
  const ClassRoomTabIndex remembered = m_eCurrentTab;
  if (!IsForD12Class()) SwitchToTab(TabScreenShare);
  for (ClassRoomTabIndex tab : {TabPPTShare, TabMediaFileShare, TabCameraShare, TabProgramIDE}) SwitchToTab(tab);
  SwitchToTab(remembered);
  m_bPreLoading = false;
}

void CUIClassRoomTabControllerForTeacher::EnableOrDisableCameraTab(bool enable) {
  const auto camera = m_mapTabButons.find(TabCameraShare);
  if (!ZUZ_CHECK_AS(AssertCheck, camera != m_mapTabButons.end() && camera->second, "m_mapTabButons[TabCameraShare]"))
    return;
  // Separate from the mouse locks: a disabled camera button stays disabled when a class starts.
  // PaintTabBar also gives it no hover patch.
  camera->second->setEnabled(enable);
}

// Paints the bar's ground from inside its paint event. Returning false lets the bar draw itself on
// top afterwards, by which time the local painter is destroyed and no longer holds the widget.
bool CUIClassRoomTabControllerForTeacher::PaintTabBar(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Paint) return false;
  auto* bar = qobject_cast<QWidget*>(watched);
  if (!ZUZ_CHECK_AS(AssertCheck, bar, "pPaintEvt && pWidget")) return false;
  QPainter painter(bar);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(77, 77, 77, 20));
  // A bar 300 wide gets a strip from x 0 to 291 and y 3 to 27.
  painter.drawRoundedRect(QRect(0, kBarTop, bar->width() - kBarRightInset, kBarHeight), 1, 1);
  if (!m_bInClass) return false;
  for (const auto& [tab, button] : m_mapTabButons) {
    if (!button) continue;
    const bool current = tab == m_eCurrentTab;
    if (!current && !(button->isEnabled() && button->underMouse())) continue;
    const int alpha = button->isDown() ? 35 : 25;
    painter.setBrush(current ? QColor(255, 255, 255) : QColor(0, 0, 0, alpha));
    painter.drawRoundedRect(QRect(button->x(), button->y() + kBarTop, button->width(), kBarHeight), 2, 2);
  }
  return false;
}
