// The items of the main windows' menus, which are told apart by their object names, and what each does.

#include <QMenu>
#include <QWidgetAction>

#include "lite/application/Brisa/interfaces/app_settings_window.h"
#include "lite/application/Brisa/interfaces/course_list.h"
#include "lite/application/Brisa/interfaces/diagnosis.h"
#include "lite/application/Brisa/interfaces/first_page.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/interfaces/tarn_login.h"
#include "lite/application/Brisa/util/Upgrade/upgrade_util.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/data_folders.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/Brisa/util/ui/widgets/drawing.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/GolobalControllers/CourseListWnd/main_window_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/main_pages.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/find_window.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/platform/permissions.h"

using namespace Zuz;

namespace {

using Courses = ICourseListCoreController::CourseHistory;

// Offset from the top left corner of a menu item, so an item at (1, 60) gets its point at (81,
// 70).
constexpr QPoint kRedPointInItem(80, 10);
constexpr QSize kSwitchAccountSize(532, 442);
constexpr QSize kPersonalInfoSize(424, 370);

// Brings the teaching and attended lists into the shape of the recent history, so that one helper
// can build all three submenus. Order and duplicates are kept.
Courses IdsAndNames(const QVector<ICourseListCoreController::CourseInfo>& list) {
  Courses courses;
  for (const auto& course : list) courses.append({course.course_id, course.name});
  return courses;
}

}  // namespace

// One connection serves the whole menu tree, because Qt also emits triggered on the top menu for
// actions chosen in its submenus. Connecting a submenu as well would run the handler twice for one
// click.
QMenu* CMainWndControllerBase::CreateMainMenu() {
  QMenu* menu = UIUtil::ZuzWidget::CreateZuzMenu(GetHostControl(), true);
  menu->setObjectName("Zuz_CourseList_MenuListForZuz_Menu");
  connect(menu, &QMenu::triggered, this, [this](QAction* action) { OnWindowDropMenuItemClicked(action); });
  return menu;
}

QAction* CMainWndControllerBase::CreateMenuItemAction(QMenu* menu, const QString& name, const QString& text) {
  // A single ampersand would mark a shortcut.
  QAction* action = menu->addAction(QString(text).replace('&', "&&"));
  // The object name is the key by which OnWindowDropMenuItemClicked picks a branch, so it has to
  // match a name there exactly. Items may share a name when their data tells them apart, as the
  // course items do.
  action->setObjectName(name);
  return action;
}

QMenu* CMainWndControllerBase::CreateSubMenun(QMenu* menu, const QString& name, const QString& title) {
  QMenu* submenu = UIUtil::ZuzWidget::CreateZuzMenu(menu, true);
  submenu->setObjectName("Zuz_MenuListForD12Tea_" + name);
  submenu->setTitle(title);
  // The sheet is copied as it stands now; one set on the parent menu later is not copied here.
  submenu->setStyleSheet(menu->styleSheet());
  menu->addMenu(submenu);
  return submenu;
}

// Takes over the face: the layout makes it a child of the row, the action owns the row and the
// menu owns the action, so all of them go with the menu and the caller must not delete the face.
void CMainWndControllerBase::CreateNickMenuItemAction(QMenu* menu, QWidget* face, const QString& nickname) {
  auto* name = new QLabel(nickname);
  // A nickname is free text; without this, QLabel would render one that looks like markup as rich
  // text.
  name->setTextFormat(Qt::PlainText);
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(9, 5, 0, 0);
  layout->setSpacing(8);
  layout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  layout->addWidget(face);
  layout->addWidget(name);

  auto* action = new QWidgetAction(menu);
  action->setObjectName("nickname");
  action->setDefaultWidget(row);
  action->setEnabled(false);
  menu->addAction(action);
  menu->addSeparator();
  // Disabling the action disables its widget too, so the row is enabled again afterwards. It is
  // then drawn in normal colours while the action itself still cannot be chosen.
  row->setEnabled(true);
}

// Adds up to three submenus and leaves out those with no courses. The limit applies to the
// attended courses alone: with mostAttended 10 and 25 attended courses the first 10 are listed,
// while the recent and taught lists are shown in full.
void CMainWndControllerBase::CreateQuickEnterClassMenus(QMenu* menu, int mostAttended) {
  auto* pList = FindController<ICourseListCoreController>();
  if (!ZUZ_CHECK_POINTER(pList)) return;
  Courses recent;
  QVector<ICourseListCoreController::CourseInfo> taught, attended;
  pList->GetResentCourseHistory(recent);
  pList->GetMyTeachingCourseList(taught);
  pList->GetMyAttentCourseList(attended);

  // Captures the menu but not this, so the two functions it calls must stay static members.
  const auto add = [menu](const QString& name, const QString& title, const Courses& courses) {
    if (courses.isEmpty()) return;
    QMenu* submenu = CreateSubMenun(menu, name, title);
    // Every course item has the same name; the id in its data is what the click handler opens.
    for (const auto& [id, text] : courses) CreateMenuItemAction(submenu, "open_course", text)->setData(id);
  };
  add("my_course_re", "最近进入", recent);
  add("my_course_tea", "我的授课", IdsAndNames(taught));
  add("my_course", "我的课程", IdsAndNames(attended).mid(0, mostAttended));
}

void CMainWndControllerBase::CreateMenuItemsForMoreSubMenu(QMenu* menu) {
  if (BaseLib::Debug::IsDebugKeyExist_WithCache())
    CreateMenuItemAction(menu, "open_course_by_termid", "上课ID进入课堂");
  CreateMenuItemAction(menu, "clean_cache", "清空缓存");
  CreateMenuItemAction(menu, "restartWebProgress", "刷新所有页面");
  CreateMenuItemAction(menu, "network_diagnosis", "网络诊断");
  if (BaseLib::Base::IsCurPlatformType_Mac()) CreateMenuItemAction(menu, "camera_access", "重置应用隐私权限");
}

void CMainWndControllerBase::CreateMenuUpgradeSettingAbout(QMenu* menu) {
  QAction* upgrade = CreateMenuItemAction(menu, "check_upgrade", "检查更新");
  // The point is placed from the items present now, so an item inserted above this one later would
  // move it away from its point.
  if (m_bShowUpgradeRedPoint) AddUpgradeMenuActionRedPoint(menu, upgrade);
  CreateMenuItemAction(menu, "app_setting", "程序设置");
  CreateMenuItemAction(menu, "about", "关于");
  menu->addSeparator();
}

void CMainWndControllerBase::AddUpgradeMenuActionRedPoint(QMenu* menu, QAction* action) {
  // A menu that has not been shown may not have its style applied yet, and the item's geometry
  // depends on that style.
  menu->ensurePolished();
  UIUtil::ZuzWidget::CreateRedPointToWidgetPos(menu, menu->actionGeometry(action).topLeft() + kRedPointInItem);
}

// Answers yes when the number is unknown: a missing login controller is treated like a reported
// -1. Counts of 0 and 1 give no, 2 and more give yes.
bool CMainWndControllerBase::MayHaveOtherAccounts() const {
  auto* login = FindController<ITarnLoginCoreController>();
  const int count = login ? login->GetAssertNumber() : -1;
  return count == -1 || count > 1;
}

void CMainWndControllerBase::OnWindowDropMenuItemClicked(QAction* action) {
  const QString item = action->objectName();
  if (item == "open_course") {
    // toUInt gives 0 when the data is missing or not a number, and then no classroom is started.
    if (const unsigned termId = action->data().toUInt()) Core::StartClassRoom(static_cast<int>(termId), {});
  } else if (item == "open_course_by_termid") {
    OpenClassByIdWindow();
  } else if (item == "clean_cache") {
    CleanCache();
  } else if (item == "about") {
    OpenAboutWindow();
    D12StudentMenuClickReport(item);
  } else if (item == "check_upgrade") {
    UpgradeUtil::CheckUpgrade(this, true, MayBeginClass());
    D12StudentMenuClickReport(item);
  } else if (item == "logout") {
    LogOut();
  } else if (item == "exitapp") {
    Core::ExitApp();
  } else if (item == "app_setting") {
    auto* pWin = FindOrCreateWindow<IUIAppSettingWinController>(*this);
    if (ZUZ_CHECK_POINTER(pWin)) pWin->ShowWnd();
  } else if (item == "network_diagnosis") {
    // The diagnosis controller lives in the global context and is created on first use, then
    // looked up again because the creating call's result is not used here.
    if (!Core::FindGlobalController<IUIDiagnosisController>())
      Core::CreateGFObjectInContext(CZuzContext::kGlobalID, IUIDiagnosisController::xtml);
    auto* diagnosis = Core::FindGlobalController<IUIDiagnosisController>();
    if (ZUZ_CHECK_POINTER(diagnosis)) diagnosis->ShowDiagnosisWnd();
  } else if (item == "restartWebProgress") {
    ReloadWebPage();
    UIUtil::ShowToast("重启页面渲染进程完成");
  } else if (item == "zuz_teacher_info_forlite") {
    ShowSitePage("/teacher-client/speedPeoInfoNew.html", "个人信息", kPersonalInfoSize);
  } else if (item == "switchAccount") {
    ShowSitePage("/teacher-client/switchAccount.html", "点击访问其他课堂账号", kSwitchAccountSize);
  } else if (item == "camera_access") {
    BaseLib::PlatformUtil::ResetAllSelfPrviateAuth(Core::IsAppSubTypeForLite());
  } else if (item != "nickname") {
    // Reached by a name without a branch above, so each new item needs its branch here. The
    // nickname row is let through because it has no action of its own.
    ZUZ_FAULT();
  }
}

// Works in two hops: the callback given to CleanCacheAsync only posts, and the toast, event and
// report run in the main thread, where widgets may be touched. All three therefore wait until the
// cleaning has called back.
void CMainWndControllerBase::CleanCache() {
  const auto announce = [this] {
    UIUtil::ShowToast("缓存已清空，部分缓存将在下次启动清空");
    FireEvent(IUIFirstPageWndController::Evt_AppCacheCleaned());
    D12StudentMenuClickReport("clean_cache");
  };
  // The QPointer becomes null if this window is destroyed while the cleaning is still under way.
  const auto onPoolThread = [self = QPointer(this), announce] {
    BaseLib::Base::PostDelayInMainThread(self, 0, announce);
  };
  Core::CleanCacheAsync(this, onPoolThread, "click clean_cache", true);
}

// Both stores of login keys, the page's and the client's, are cleared before the restart; a key
// left behind could log the same account in again. The page may not exist, hence the lookup that
// tolerates its absence.
void CMainWndControllerBase::LogOut() {
  if (auto* page = TryFindController<IUICourseListWebKitController>()) page->NotifyWebClearAutoLoginKey();
  auto* pLoginCore = FindController<ILoginCoreController>();
  if (ZUZ_CHECK_POINTER(pLoginCore)) pLoginCore->ClearSavedLoginKeysInfo();
  // No callback is given, so nothing here waits for the cleaning to end.
  Core::CleanCacheAsync(this, {}, "courselistwnd menu click logout", true);
  // The toast and the report below rely on this call returning before the process ends.
  Core::RestartApp();
  UIUtil::ShowToast("正在退出账号，请稍候...");
  D12StudentMenuClickReport("logout");
}

void CMainWndControllerBase::ShowSitePage(const QString& path, const QString& title, QSize size) {
  Misc::ShowWebPageInClient(this, CourseSiteUrl(path), title, size.width(), size.height(), /*topmost=*/false, false,
                            /*sizeChangeable=*/false, /*showMaxBtn=*/false, /*showCloseAndMinBtn=*/true);
}

void CMainWndControllerBase::D12StudentMenuClickReport(const QString& item) {
  // Only the student side of a D12 class is reported; elsewhere the call does nothing. A click on
  // the about item is sent as d12_student_courselist_about.
  if (!IsForD12Class() || Core::IsAppForD12Teacher()) return;
  const QString action = "d12_student_courselist_" + item;
  ZUZ_INFO("D12StudentMenuClickReport, action={}", action);
  DataReport::CReport(action).Submit(this);
}
