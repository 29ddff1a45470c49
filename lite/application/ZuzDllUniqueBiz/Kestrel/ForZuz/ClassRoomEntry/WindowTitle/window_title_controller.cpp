/*
 * Runs the title bar of the classroom window: its buttons, its text, the place of the class time
 * and the "more" menu. OnHostFrameWillFirstShow finds the widgets and moves some into the root
 * window's title area, and OnHostFrameDidShowed then fixes the version suffix and writes the first
 * full title. After that, events for room entry, mini mode, resizing and full screen refresh
 * single parts. The menu is tied to its actions by object names alone, so BuildDropDownMenu and
 * OnDropDownMenuItemClick must change together. The customer-service level arrives later from a
 * request and affects menus opened after that.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/ClassRoomEntry/WindowTitle/window_title_controller.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QUrlQuery>
#include <QWidgetAction>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/course_list.h"
#include "lite/application/Brisa/interfaces/quickly_living.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/core_events.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/AppStyle/app_style.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/ClassRoomEntry/MemberExport/member_export.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/classroom_settings.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/environment_check.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/system/settings.h"

namespace {

using Room = IVideoRoomCoreController;

// Stores 1 for folded and 0 for unfolded. The spelling is part of the key: changing it would lose
// the choice that users have saved.
constexpr char kTeacherToolBarFolded[] = "gloabl_int_teacherToolBarFolded";
constexpr char kPrimaryTeachMode[] = "int_isPrimaryTecheMode";
constexpr int kButtonSize = 30;
constexpr int kMiniButtonSize = 20;
constexpr int kRepairPollMs = 600;
constexpr int kShareStateFirstUpdateMs = 1500;
// Forty minutes, the stretch before now that OpenTeacherCallMonitor asks for.
constexpr qint64 kMonitorSpanSeconds = 2400;
constexpr unsigned kMsgBoxMs = 1800000;

QString Tr(const char* text) { return QCoreApplication::translate("WindowTitle", text); }

QString Site(const char* key, const char* fallback) {
  return QString::fromStdString(platform::system::SettingString(key, fallback));
}

}  // namespace

ZUZ_REGISTER_CONTROLLER(CUIWindowTitleController, IUIWindowTitleController);

CUIWindowTitleController::CUIWindowTitleController(QWidget* host, QObject* parent)
    : CUIClassControllerBase(host, parent) {}

// Does its work before the window is visible, so that buttons hidden here do not flash up. The
// report and share buttons are looked up for students alone, and their pointers stay null for a
// teacher.
void CUIWindowTitleController::OnHostFrameWillFirstShow() {
  if (GetElementByNameFromHost("Zuz_Room_DropDownMenu_Btn ZuzMoreToolBtn", m_ptrDropDownMenuBtn))
    connect(m_ptrDropDownMenuBtn, &QAbstractButton::clicked, this, [this] { ShowDropDownMenuToBtn(); });

  QPointer<QCheckBox> darkModeBox;
  GetElementByNameFromHost("DarkWinModeCheckBtn", darkModeBox);

  if (GetElementByNameFromHost("SysBtn_TopMostBtn", m_ptrTopMostBtn)) {
    m_ptrTopMostBtn->setToolTip(Tr("保持窗口置前"));
    // A teacher gets this button back in mini mode, through OnMainWndMiniSwitched.
    if (IsForTeacherOrMgr()) m_ptrTopMostBtn->hide();
    m_ptrTopMostBtn->setFixedSize(kButtonSize, kButtonSize);
    // Bound to `toggled`, not `clicked`, so a setChecked from code also takes effect.
    // OnMainWndMiniSwitched relies on this to put a teacher's mini window on top.
    connect(m_ptrTopMostBtn, &QAbstractButton::toggled, this, [this](bool checked) { OnTopMostClicked(checked); });
  } else {
    ZUZ_CHECK_POINTER(m_ptrTopMostBtn);
  }

  // A developer's switch: it shows only when Control is held while the classroom opens.
  if (ZUZ_CHECK_POINTER(darkModeBox)) {
    if (!QApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier)) darkModeBox->hide();
    connect(darkModeBox, &QCheckBox::toggled, this, [this](bool checked) { OnThemeSwitched(checked); });
  }

  if (CZuzRootWindowWidget* root = GetZuzRootWindow(); ZUZ_CHECK_POINTER(root)) {
    if (GetElementByNameFromHost("TopTitleCenterParent", m_pTopTitleCenterParent) &&
        ZUZ_CHECK_POINTER(root->titleCenterLayout())) {
      // The part is taken out of the host frame and placed in the root window's title layout. Its
      // pointer is kept in a member because PlaceClassTime later sets its margins.
      m_pTopTitleCenterParent->setParent(root);
      root->titleCenterLayout()->addWidget(m_pTopTitleCenterParent);
    }
    QPointer<QWidget> right;
    if (GetElementByNameFromHost("TopTitleRightParent", right) && ZUZ_CHECK_POINTER(root->titleRightLayout())) {
      right->setParent(root);
      root->titleRightLayout()->addWidget(right);
    }
    if (IsForStudent()) {
      if (GetElementByNameFromHost("CourseReportBtn", m_pCourseReportBtn)) {
        // Stays hidden until OnHostFrameDidShowed, which shows it to students outside D12 classes.
        m_pCourseReportBtn->hide();
        connect(m_pCourseReportBtn, &QAbstractButton::clicked, this, [this] { OnCourseReportBtnClicked(); });
      }
      if (GetElementByNameFromHost("SharePlaneTicketBtn", m_pSharePlaneTicketBtn)) {
        m_pSharePlaneTicketBtn->hide();
        connect(m_pSharePlaneTicketBtn, &QAbstractButton::clicked, this, [this] { OnSharePlaneTicketBtnClicked(); });
      }
      DoContactServiceDataReport("exposure_feedback");
      QPointer<QWidget> left;
      if (GetElementByNameFromHost("TopTitleLeftParent", left) && ZUZ_CHECK_POINTER(root->titleLeftLayout())) {
        left->setParent(root);
        root->titleLeftLayout()->addWidget(left, 0, Qt::AlignLeft);
      }
    }
    // A mere move of the window changes no widths, so the class time is placed again after a
    // change of size alone.
    connect(root, &CZuzRootWindowWidget::Signal_OnWindowRectChange, this, [this](QRect, bool sizeChanged) {
      if (sizeChanged) UpdateClassTimePos();
    });
    BaseLib::Base::PostDelayInMainThread(this, 0, [this] { UpdateClassTimePos(); });
    const QPointer<CZuzRootWindowWidget> watched(root);
    // The filter just watches: it returns false so that the window still handles the event.
    // Minimising and maximising come through here too, and both count as not full screen, which
    // keeps the title area.
    m_rootFilter.InstallEventFilter(root, [this, watched](QObject*, QEvent* event) {
      if (event->type() != QEvent::WindowStateChange) return false;
      if (ZUZ_CHECK_POINTER(watched)) ShowOrHideTitleArea(!watched->isFullScreen());
      return false;
    });
    if (ZUZ_CHECK_POINTER(root->titleLabel()))
      root->titleLabel()->setStyleSheet("QLabel#VykZuz_SysWin_TitleLabel{color:#666;}");
  }

  // The first entry and a later re-entry arrive as different events but need the same refresh, so
  // both lead to one handler.
  Listen<Room::Evt_ClassVideoRoomEnterResult>(
      [this](Room::Evt_ClassVideoRoomEnterResult* event) { OnRoomEntered(event->code); });
  Listen<Room::Evt_VideoRoomEnteredOrReEntered>(
      [this](Room::Evt_VideoRoomEnteredOrReEntered* event) { OnRoomEntered(event->code); });

  if (IsForTeacherOrMgr()) {
    QToolButton* foldButton = nullptr;
    if (GetElementByNameFromWnd("TeacherTopToolBarDropDownBtn", &foldButton)) {
      foldButton->setCheckable(true);
      // Bound to `clicked`, which setChecked does not emit. Restoring the saved state in the next
      // line therefore neither writes the setting again nor fires the drop-down event.
      connect(foldButton, &QToolButton::clicked, this, [this](bool checked) { OnTeacherToolBarSwitched(checked); });
      // The button is checked when the bar is unfolded, the reverse of the stored value; with
      // nothing stored, the default 0 gives an unfolded bar.
      foldButton->setChecked(BaseLib::Base::IntConfigOr(kTeacherToolBarFolded, 0, true) == 0);
    }
  }
  FetchCustomerServiceInfoForAgentTeacher();
}

void CUIWindowTitleController::OnHostFrameDidShowed() {
  Listen(&CUIWindowTitleController::OnMainWndMiniSwitched);
  if (IsForD12Class() && IsForStudent() && !IsClassRoomTypeStudyGroup()) CreateD12ShareMenuToShareBtn();
  // Has to be set before UpdateWindowTitleText below, which puts it after the class name. It
  // starts with a space, so the callers add none.
  m_titleSuffix = QStringLiteral(" %1%2").arg(Zuz::Core::Ver_GetBuildVerString(),
                                              Zuz::Core::IsClassRoomNewCloudType() ? QString() : Tr(" 非云模式 "));
  if (IsForStudent() && !IsForD12Class() && ZUZ_CHECK_POINTER(m_pCourseReportBtn)) m_pCourseReportBtn->show();
  UpdateWindowTitleText();
  // The delay gives course and member data time to arrive; if they are still missing, the method
  // called goes on waiting by itself.
  BaseLib::Base::PostDelayInMainThread(this, kShareStateFirstUpdateMs, [this] { UpdateShareAndPlaneTicketBtnState(); });
}

// A failed entry leaves the title as it was. After a good one the title is composed again, since
// the course and the kind of SDK may be known by now, and the layout is told that the centre
// part's size may have changed.
void CUIWindowTitleController::OnRoomEntered(int code) {
  if (code != 0) return;
  UpdateWindowTitleText();
  if (ZUZ_CHECK_POINTER(m_pTopTitleCenterParent)) m_pTopTitleCenterParent->updateGeometry();
}

// Changes whether the button can be seen, not whether the window is on top; that follows from the
// button's checked state.
void CUIWindowTitleController::EnableWindowTopmost(bool enable) {
  if (ZUZ_CHECK_POINTER(m_ptrTopMostBtn)) m_ptrTopMostBtn->setVisible(enable);
}

// The list of tabs is ignored and the window is opened with 0. The classroom window has to exist,
// although nothing else is asked of it here.
void CUIWindowTitleController::ShowSettingWnd(const std::vector<QString>& /*tabs*/) {
  auto* classroom = TryFindController<IUIClassRoomWindowController>();
  ZUZ_REQUIRE(classroom);
  auto* settings = FindOrCreate<IUIClassRoomSettingWndController>(nullptr);
  if (!settings) return ZUZ_REPORT(AssertCheck, "pSetting");
  settings->ShowWnd(0);
}

// Gives back the window's controller if the context already has one, and otherwise creates the
// window and looks again. The result is null if creation did not bring up a controller, so callers
// must test it. `parent` matters for a new window and is ignored for an existing one.
template <class Window>
Window* CUIWindowTitleController::FindOrCreate(QWidget* parent) {
  if (auto* found = TryFindController<Window>()) return found;
  Zuz::Core::CreateGFObjectInContext(GetContextID(), Window::xtml, nullptr, parent);
  return TryFindController<Window>();
}

// Like FindOrCreate, but for windows addressed by the name of their interface, so the caller does
// not need its type. It works on the widget itself: one that is open already is brought to the
// front instead of being created twice.
void CUIWindowTitleController::ShowClassWindow(const char* interfaceName, const char* description, QWidget* parent,
                                               unsigned contextId, const char* assertion) {
  QWidget* window = nullptr;
  // The cast gives null when nothing was found as well as when the object is of another kind; both
  // cases go on to create the window.
  if (auto* existing = dynamic_cast<CUIClassControllerBase*>(FindControllerInternel(interfaceName, {}, true)))
    window = existing->GetHostControlRootWnd();
  if (!window) Zuz::Core::CreateGFObjectInContext(contextId, description, &window, parent);
  if (!window) {
    BaseLib::Debug::OnAssertFailed(BaseLib::Debug::AssertCheck, __FILE__, __LINE__, assertion);
    return;
  }
  window->show();
  window->raise();
  window->activateWindow();
}

// The title is composed anew from the words still held, so a caller can withdraw its word without
// knowing what else the title contains.
void CUIWindowTitleController::AddOrRemoveWindowTitleKeyWord(const QString& keyword, bool add) {
  if (add) {
    m_titleKeywords.insert(keyword);
  } else {
    m_titleKeywords.erase(keyword);
  }
  UpdateWindowTitleText();
}

QString CUIWindowTitleController::DefaultTitle() const { return Tr("Tessel - 让每一堂课都清晰可见"); }

// Joins an optional prefix, the class name, the suffix, the keywords and, for a student, the
// living type. With the name "Algebra", the suffix " 1.2", the keyword "X" and another SDK than
// Wavo, a student sees "Algebra 1.2 X OPEN-[SDK]" outside quick-living mode.
void CUIWindowTitleController::UpdateWindowTitleText() {
  auto* list = TryFindController<ICourseListCoreController>();
  ZUZ_REQUIRE(list);
  QString tail;
  for (const QString& keyword : m_titleKeywords) tail += " " + keyword;
  if (auto* room = TryFindController<Room>(); room && !room->IsUseingWavoSDK()) tail += " OPEN";

  const QMap<QString, QVariant> ext = GetZuzContext()->GetExtData();
  QString title;
  if (!IsForD12Class()) {
    if (const auto* course = list->GetCourseInfo(GetContextID())) {
      title = course->name + m_titleSuffix + tail;
      // Refreshing the title thus also enters the class in the recent history, again at each
      // refresh where the course is known.
      list->AddResentCourseHistory(course->course_id, course->name);
    } else {
      // A class missing from the course list falls back to the name in the context's data, then to
      // the default title. Neither gets the suffix or an entry in the history.
      title = (ext.contains("class_name") ? ext.value("class_name").toString() : DefaultTitle()) + tail;
    }
  } else {
    const QString prefix = BaseLib::Base::IntConfigOr(kPrimaryTeachMode, 0, false) != 0 ? Tr("[直播间] ") : QString();
    const QString name = ext.value("class_name").toString();
    if (!name.isEmpty()) {
      title = prefix + name + m_titleSuffix + tail;
      list->AddResentCourseHistory(GetContextID(), name);
    } else {
      // Without a class name there is nothing to put in the history, and a brand text chosen by
      // the kind of app takes the name's place.
      const QString brand = Zuz::Core::IsAppForD12Teacher() ? Tr("Plimsoll直播间") : Tr("QuillonPlimsoll");
      title = prefix + brand + m_titleSuffix + tail;
    }
  }
  title = AppendLivingTypeTips(title);
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  ZUZ_REQUIRE(root);
  // Must come before ElideTitle, which reads the full text back from the window.
  root->setWindowTitle(title);
  ElideTitle(*root);
}

// The parts moved into the title area keep the sizes of their old places until the title's layout runs again, and
// the room left for the title is measured from them.
void CUIWindowTitleController::ElideTitle(CZuzRootWindowWidget& root) {
  if (QWidget* bar = root.titleLabel() ? root.titleLabel()->parentWidget() : nullptr; bar && bar->layout())
    bar->layout()->activate();
  // Only the label is shortened; the window title keeps the full text, so a wider window can show
  // more of it later.
  root.SetRootWinTitleElidedText(root.windowTitle());
}

QString CUIWindowTitleController::AppendLivingTypeTips(const QString& title) const {
  if (!IsForStudent()) return title;
  auto* quick = TryFindController<IQuicklyLivingCoreController>();
  if (!quick) return title;
  // Both values go into one `arg` call, which replaces them in a single pass. With two chained
  // calls, a title that itself contains "%2" would have the mode written into its middle.
  return QStringLiteral("%1-[%2]").arg(title, quick->IsQuicklyLivingMode() ? "zaz" : "SDK");
}

// Runs for the user's clicks and for setChecked from code alike. The tooltip names what the next
// click will do, not the present state.
void CUIWindowTitleController::OnTopMostClicked(bool checked) {
  if (auto* window = TryFindController<IUIClassRoomWindowController>(); ZUZ_CHECK_POINTER(window))
    window->SetWindowTopmost(checked);
  if (ZUZ_CHECK_POINTER(m_ptrTopMostBtn))
    m_ptrTopMostBtn->setToolTip(checked ? Tr("取消窗口置前") : Tr("保持窗口置前"));
}

// Restyles the root window directly and then announces the theme by event, so that listeners
// elsewhere in the context can follow.
void CUIWindowTitleController::OnThemeSwitched(bool dark) {
  if (CZuzRootWindowWidget* root = GetZuzRootWindow(); ZUZ_CHECK_POINTER(root))
    Zuz::Style::SetupWidgetStyle(root, dark ? Zuz::Style::DarkStyle : Zuz::Style::DefaultStyle, true);
  Zuz::Core::Event::Evt_ContextThemeChange event;
  event.themeName = dark ? "dark" : "light";
  FireEvent(event);
}

// The argument is the button's checked state and the setting is its opposite, so true is stored as
// 0. The choice is saved first, then the event asks for the bar to be moved.
void CUIWindowTitleController::OnTeacherToolBarSwitched(bool unfolded) {
  BaseLib::Base::SetIntConfig(kTeacherToolBarFolded, unfolded ? 0 : 1, true);
  Evt_RequestTeacherTopToolBarDropDown event;
  event.bDropDown = unfolded;
  FireEvent(event);
}

// For a teacher, mini mode checks the topmost button, whose `toggled` signal puts the window on
// top, and leaving it undoes both. The button can be seen in mini mode, the fold button outside
// it. A student's choice is left alone, and only the button sizes change, from 30 to 20 pixels and
// back.
void CUIWindowTitleController::OnMainWndMiniSwitched(IUIClassRoomWindowController::Evt_SwithMiniWnd* event) {
  const bool mini = event->bMini;
  if (IsForTeacherOrMgr()) {
    if (ZUZ_CHECK_POINTER(m_ptrTopMostBtn)) m_ptrTopMostBtn->setChecked(mini);
    EnableWindowTopmost(mini);
    QToolButton* foldButton = nullptr;
    if (GetElementByNameFromWnd("TeacherTopToolBarDropDownBtn", &foldButton)) foldButton->setVisible(!mini);
  }
  const int size = mini ? kMiniButtonSize : kButtonSize;
  if (ZUZ_CHECK_POINTER(m_ptrTopMostBtn)) m_ptrTopMostBtn->setFixedSize(size, size);
  if (ZUZ_CHECK_POINTER(m_ptrDropDownMenuBtn)) m_ptrDropDownMenuBtn->setFixedSize(size, size);
}

void CUIWindowTitleController::OnSysBtn_MinWinBtn() {
  auto* classroom = TryFindController<IUIClassRoomWindowController>();
  QWidget* window = ZUZ_CHECK_POINTER(classroom) ? classroom->GetWindow() : nullptr;
  if (ZUZ_CHECK_POINTER(window)) window->showMinimized();
}

// In a D12 class without a course id the click does nothing, as there is no page to open.
// Elsewhere the class's page opens, or the site's front page when the context id is 0.
void CUIWindowTitleController::OnTitleTextClicked() {
  if (IsForD12Class()) {
    if (const QString url = GetCourseDetailPageUrl(); !url.isEmpty()) Zuz::Misc::OpenUrl(url);
    return;
  }
  const unsigned id = GetContextID();
  Zuz::Misc::OpenUrl(id != 0 ? Zuz::CourseSiteUrl(QStringLiteral("/course/%1").arg(id)) : Zuz::CourseSiteUrl("/"));
}

// Reads just the "cid" of the context's data, without the course list that CourseId tries first. A
// missing or non-numeric value becomes 0 and gives an empty address, which callers have to expect.
QString CUIWindowTitleController::GetCourseDetailPageUrl() const {
  const unsigned courseId = GetZuzContext()->GetExtData().value("cid").toUInt();
  if (courseId == 0) return {};
  return QStringLiteral("http://%1/pc/course.html?course_id=%2").arg(Zuz::Hosts::TutoringSite()).arg(courseId);
}

// Called by the root window's event filter, with false for full screen. On the way back a
// student's icon is shown explicitly after the normal style has been set.
void CUIWindowTitleController::ShowOrHideTitleArea(bool show) {
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  ZUZ_REQUIRE(root);
  if (!show) return root->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NoTitle);
  root->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NormalTitle);
  if (IsForStudent() && ZUZ_CHECK_POINTER(root->iconLabel())) root->iconLabel()->show();
}

// Waits for the next turn of the event loop, because in the middle of a resize the title's layouts
// may still have their old geometry, from which PlaceClassTime measures.
void CUIWindowTitleController::UpdateClassTimePos() {
  BaseLib::Base::PostDelayInMainThread(this, 0, [this] { PlaceClassTime(); });
}

// The class time sits in the middle of the title bar, left of centre when the title would run under it.
void CUIWindowTitleController::PlaceClassTime() {
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  ZUZ_REQUIRE(root);
  QLabel* title = root->titleLabel();
  QHBoxLayout* right = root->titleRightLayout();
  ZUZ_REQUIRE(m_pTopTitleCenterParent && title && right);
  // Keeps the title clear of the middle: in a window 1200 wide it gets at most 1200 / 2 - 100 =
  // 500 pixels.
  title->setMaximumWidth(root->width() / 2 - 100);
  int rightMargin = 0;
  if (title->isVisible()) {
    // The margin pushes the class time to the left by what the title exceeds the right part, less
    // 100. A title of 400 against a right part of 150 gives 250 and a margin of 150; a difference
    // of 80 gives none, and so does a hidden title.
    const int overlap = title->width() - right->geometry().width();
    rightMargin = overlap > 100 ? overlap - 100 : 0;
  }
  m_pTopTitleCenterParent->setContentsMargins(0, 0, rightMargin, 2);
  // The maximum width may have changed above, so the text is fitted to the new room.
  ElideTitle(*root);
}

// Polls by scheduling itself again every 600 ms until the room is entered. A missing room
// controller or SDK operator counts as not yet entered, since both may be gone for a while during
// a repair.
void CUIWindowTitleController::DelayCheckRepairComplete() {
  BaseLib::Base::PostDelayInMainThread(this, kRepairPollMs, [this] {
    auto* room = TryFindController<Room>();
    auto* av = room ? room->GetSDKOperatorNN() : nullptr;
    if (!av || av->GetVideoRoomState() != CAVSdkOperator::AVRoom_Entered) return DelayCheckRepairComplete();
    if (IsForTeacherOrMgr()) {
      Zuz::UIUtil::ShowMsgBoxAsync(GetZuzRootWindow(), Tr("修复完成。如仍未解决，可尝试重启电脑。"), Tr("提示"),
                                   CZuzMsgBoxWidget::ZuzMsgBox_MB_OK, {}, true, {}, {}, {}, 0, kMsgBoxMs);
    } else {
      Zuz::UIUtil::ShowToast(Tr("一键修复完成"));
    }
  });
}

// The "more" menu, built anew on every click from the user's role and the kind of class.

QAction* CUIWindowTitleController::CreateAndAppendMenuItem(QMenu* pMenu, const QString& objectName,
                                                           const QString& text) {
  // Serves the "more" menu and the share menu. The menu becomes the action's parent and deletes it
  // along with itself; addAction alone would not take ownership. The object name is what the click
  // handlers go by.
  ZUZ_REQUIRE(pMenu, nullptr);
  auto* action = new QAction(text, pMenu);
  action->setObjectName(objectName);
  pMenu->addAction(action);
  return action;
}

// Each name given here needs its branch in OnDropDownMenuItemClick, where an unknown one ends in a
// failed check. Role and class are asked once at the top, so the whole menu rests on one view of
// them.
void CUIWindowTitleController::BuildDropDownMenu(QMenu* menu) {
  const bool teacher = IsForTeacherOrMgr();
  const bool d12 = IsForD12Class();
  const bool lite = Zuz::Core::IsAppSubTypeForLite();
  const bool developer = BaseLib::Debug::IsDebugKeyExist_WithCache();
  CreateAndAppendMenuItem(menu, "av_setting", Tr("直播间设置"));
  if (teacher) CreateAndAppendMenuItem(menu, "begin_class_evn_check", Tr("上课环境检测"));
  CreateAndAppendMenuItem(menu, "re_start_class", Tr("重新进入课堂"));
  if (teacher) CreateAndAppendMenuItem(menu, "course_setting", Tr("课堂发言设置"));
  if (teacher && !d12 && Zuz::FunctionSwitch::isEnableExportMemberList())
    CreateAndAppendMenuItem(menu, "dump_member_list", Tr("导出成员列表"));
  if (teacher && lite) CreateAndAppendMenuItem(menu, "black_list", Tr("拉黑成员名单"));
  if (teacher && !lite) CreateAndAppendMenuItem(menu, "open_ppt_exe", Tr("设置ppt安装路径"));
  if (teacher) menu->addSeparator();
  if (teacher && !d12) CreateAndAppendMenuItem(menu, "help_teacher", Tr("帮助"));
  // Leaves out D12 teachers alone: students of any class and teachers outside D12 get the item.
  if (!d12 || !teacher) AppendFeedbackItem(menu);
  if (developer && d12) {
    CreateAndAppendMenuItem(menu, "open_tea_wavo_monitor", Tr("打开老师的音视频Monitor"));
    CreateAndAppendMenuItem(menu, "open_self_wavo_monitor", Tr("打开我的音视频Monitor"));
  }
  if (developer) {
    menu->addSeparator();
    CreateAndAppendMenuItem(menu, "open_web_live_class", Tr("进入web上课"));
    CreateAndAppendMenuItem(menu, "reenter_room_silently", Tr("静默重进房"));
    CreateAndAppendMenuItem(menu, "open_streem_mon", Tr("打开流监控"));
  }
}

// A dedicated service gets a row with an icon, which lights up under the pointer.
QAction* CUIWindowTitleController::AppendFeedbackItem(QMenu* menu) {
  // Both forms carry the name "feed_back", so the click handler need not tell them apart. A menu
  // opened before the service has answered shows the form for the initial level.
  if (m_customerServiceLevel != 1) return CreateAndAppendMenuItem(menu, "feed_back", Tr("联系客服"));
  auto* row = new QWidget(menu);
  row->setObjectName("FeedBackActionWidget");
  row->setMouseTracking(true);
  row->setMinimumHeight(35);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(15, 0, 0, 0);
  layout->setSpacing(3);
  layout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  auto* icon = new QLabel(row);
  icon->setFixedSize(18, 18);
  icon->setPixmap(QIcon(":/res/pic/DropDownMenu/contactus.svg").pixmap(18, 18));
  auto* text = new QLabel(Tr("联系专属客服"), row);
  QFont font = text->font();
  font.setPixelSize(14);
  text->setFont(font);
  layout->addWidget(icon);
  layout->addWidget(text);
  // A plain action can show just text and an icon; this kind takes a widget of its own.
  // setDefaultWidget below hands the row over to it.
  auto* action = new QWidgetAction(menu);
  const QPointer<QWidget> watched(row);
  m_feedbackRowFilter.InstallEventFilter(row, [watched, action](QObject*, QEvent* event) {
    // A widget of a menu takes the clicks, so the row passes its own on as a choice of the item.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      action->trigger();
      // The release is consumed here, so that nothing further down can take it for a second
      // choice.
      return true;
    }
    if (event->type() != QEvent::Enter && event->type() != QEvent::Leave) return false;
    if (!ZUZ_CHECK_AS(AssertCheck, watched, "wid")) return false;
    // The selector names the row by its object name, which keeps the colour from spreading to the
    // icon and text labels inside it.
    watched->setStyleSheet(event->type() == QEvent::Enter ? "QWidget#FeedBackActionWidget{background-color:#EFEFEF}"
                                                          : "QWidget#FeedBackActionWidget{background-color:#FFFFFF}");
    return false;
  });
  action->setObjectName("feed_back");
  action->setDefaultWidget(row);
  menu->addAction(action);
  return action;
}

// Builds the menu, connects it and shows it at the button. `exec` runs an event loop of its own,
// so a choice is handled while this method is still on the stack.
void CUIWindowTitleController::ShowDropDownMenuToBtn() {
  QMenu* menu = Zuz::UIUtil::ZuzWidget::CreateZuzMenu(GetZuzRootWindow(), false);
  ZUZ_REQUIRE(menu);
  if (IsClassRoomForStudyGroupOrLocalOnlineSchool()) Zuz::Style::SetupWidgetStyle(menu, Zuz::Style::DarkStyle, true);
  menu->setAttribute(Qt::WA_TranslucentBackground);
  menu->setWindowFlag(Qt::FramelessWindowHint);
  menu->setObjectName("Zuz_Room_DropDownMenu");
  // The menu of the previous click lives until now, since its actions may have been in use when it
  // closed. deleteLater leaves the deletion to the event loop.
  if (m_lastMenu) m_lastMenu->deleteLater();
  m_lastMenu = menu;
  BuildDropDownMenu(menu);
  ZUZ_CHECK(connect(menu, &QMenu::triggered, this, [this, menu](QAction* action) {
    // Hidden before the choice is carried out, because some choices open a modal box, over which
    // the menu would otherwise stay.
    menu->hide();
    OnDropDownMenuItemClick(action);
  }));
  // The point (30, 30) is the lower right corner of the button at its normal size. Without a
  // button the menu is built but not shown.
  if (m_ptrDropDownMenuBtn) menu->exec(m_ptrDropDownMenuBtn->mapToGlobal(QPoint(30, 30)));
}

// Carries out the choice by the name that BuildDropDownMenu gave it. Windows with a known
// interface go through FindOrCreate, those known by name through ShowClassWindow, and the rest to
// methods of this class or to web pages.
void CUIWindowTitleController::OnDropDownMenuItemClick(QAction* action) {
  ZUZ_REQUIRE(action);
  const QString name = action->objectName();
  // Null when the host control is gone; the windows below are then created without a parent.
  QWidget* top = GetHostControl() ? GetHostControl()->window() : nullptr;
  if (name == "av_setting") {
    ShowSettingWnd({});
  } else if (name == "course_setting") {
    ShowClassWindow("IUICourseSettingWndController", ":/ForZuz/LiveClassRoom/Teacher/CourseSettingWnd.ui", top,
                    GetContextID(), "pSetting");
  } else if (name == "begin_class_evn_check") {
    if (auto* check = FindOrCreate<IUIBeginClassEnviromnmentCheckController>(top)) {
      check->ShowWnd();
    } else {
      ZUZ_REPORT(AssertCheck, "pSetting");
    }
    Zuz::DataReport::CReport("evn_check_click").Val(1, IsForTeacherOrMgr() ? 1 : 0).Submit(this);
  } else if (name == "dump_member_list") {
    Zuz::MemberExport::ExportMemberList(this);
  } else if (name == "re_start_class") {
    AskAndRestartClass();
  } else if (name == "feed_back") {
    OpenTarnFeedBackWnd();
  } else if (name == "help_teacher") {
    Zuz::Misc::OpenUrl("http://" + Site("support_site", "support.quillon.test") + "/");
  } else if (name == "open_web_live_class") {
    OpenWebClassRoom();
  } else if (name == "open_ppt_exe") {
    ShowClassWindow("IUISetPPTPathWndController", ":/module/PPTSettingWnd/SetPPTPathWndController.ui",
                    GetZuzRootWindow(), GetContextID(), "pSetPPTPath");
  } else if (name == "black_list") {
    OpenBlackList();
    Zuz::DataReport::CReport("blacklist_click").Submit(this);
  } else if (name == "open_tea_wavo_monitor") {
    OpenTeacherCallMonitor();
  } else if (name == "open_self_wavo_monitor") {
    // Nothing yet shows one's own calls.
  } else if (name == "reenter_room_silently") {
    if (auto* pVideo = TryFindController<Room>(); ZUZ_CHECK_POINTER(pVideo))
      pVideo->TryRestartVideoRoomSilently("手动触发");
  } else if (name == "open_streem_mon") {
    ShowClassWindow("IUIStreamMonitorWndController", ":/res/ui/classroom/streammonitorwnd.ui", nullptr, GetContextID(),
                    "pMonitor");
  } else {
    ZUZ_CHECK(false);
  }
}

void CUIWindowTitleController::AskAndRestartClass() {
  // The modal box runs its own event loop, in which the classroom and this controller may be
  // destroyed. The pointer then turns null, and testing it first keeps the context id from being
  // read out of a dead object.
  const QPointer<CUIWindowTitleController> alive(this);
  const auto answer =
      Zuz::UIUtil::ShowMsgBoxDoModel_UnSafe(GetZuzRootWindow(), Tr("是否重新进入课堂？"), Tr("请确认"),
                                            CZuzMsgBoxWidget::ZuzMsgBox_MB_YESNO, true, {}, {}, {}, 2, kMsgBoxMs);
  if (alive && answer == CZuzMsgBoxWidget::ZuzMsgBox_IDYES)
    Zuz::Core::ReStartClassRoom(static_cast<int>(GetContextID()));
}

// The path names the course and then the class: "cid" 7 in context 9 gives "/webcourse/7/9".
void CUIWindowTitleController::OpenWebClassRoom() {
  const unsigned courseId = GetZuzContext()->GetExtData().value("cid").toUInt();
  Zuz::Misc::OpenUrl(Zuz::CourseSiteUrl(QStringLiteral("/webcourse/%1/%2").arg(courseId).arg(GetContextID())));
}

void CUIWindowTitleController::OpenBlackList() {
  Zuz::Misc::ShowWebPageInClientWithId(
      this, "black_list_for_bramble",
      Zuz::CourseSiteUrl(QStringLiteral("/teacher-client/speedBlackList.html?term_id=%1").arg(GetContextID())),
      "拉黑名单", 800, 550, false, false, false, false, false, true);
}

// Opens the monitor page for the teacher's stream over the last forty minutes. With a server time
// of 10000 it asks for 7600 to 10000 and a duration of 2400.
void CUIWindowTitleController::OpenTeacherCallMonitor() {
  auto* pClass = TryFindController<IUIClassRoomController>();
  auto* pVideo = TryFindController<Room>();
  ZUZ_REQUIRE(pClass && pVideo);
  // Server time is used because a wrong clock on this computer would shift the span away from the
  // call. The signed type keeps the subtraction below from wrapping round.
  const qint64 now = static_cast<qint64>(Zuz::Core::GetServerTimeInSecond());
  const QString start = QString::number(now - kMonitorSpanSeconds);
  const QString end = QString::number(now);
  QUrlQuery query;
  query.addQueryItem("commId", Site("monitor_sample_comm_id", "0"));
  query.addQueryItem("userId", QString::number(pClass->GetTeacherUin()));
  // The same room id goes out under both names, as a number and as text look alike in a query.
  query.addQueryItem("roomNum", QString::number(pVideo->GetAVRoomID()));
  query.addQueryItem("roomStr", QString::number(pVideo->GetAVRoomID()));
  query.addQueryItem("createTime", start);
  query.addQueryItem("destroyTime", end);
  query.addQueryItem("duration", QString::number(kMonitorSpanSeconds));
  query.addQueryItem("finished", "true");
  query.addQueryItem("sdkAppid", QString::number(pVideo->GetAVSDKAppid()));
  query.addQueryItem("sendUserId", Site("monitor_sample_user_id", "0"));
  query.addQueryItem("isSender", "1");
  query.addQueryItem("startTime", start);
  query.addQueryItem("endTime", end);
  query.addQueryItem("userNum", "4");
  QUrl url("http://" + Site("sdk_monitor_site", "monitor.quillon.test") + "/wavo/monitor/call-details-sender");
  url.setQuery(query);
  Zuz::Misc::OpenUrlRaw(url);
}
