// The foot of the first page window's column: the user's picture, the menu icon, and the menus that they open.

#include <QMenu>

#include "lite/application/Brisa/ZuzWidgets/url_image_round_view.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/ui/widgets/drawing.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/GolobalControllers/CourseListWnd/first_page_controller.h"
#include "lite/framework/edubase/edudebug/debug.h"

using namespace Zuz;

namespace {

constexpr int kLoggedOutFaceSide = 56;
constexpr int kMenuFaceSide = 30;
// Caps the list in this window's menus; the default of CreateQuickEnterClassMenus is the largest
// int, in effect no limit.
constexpr int kMostAttendedCourses = 8;
// Measured from the anchor's left edge, since mapToGlobal counts from the anchor's own top left
// corner.
constexpr int kMenuRightOfAnchor = 30;
constexpr char kDefaultFace[] = ":/res/pic/FirstPageWnd/defultHead_firstPage.png";

bool IsLoggedIn() { return Core::GetSelfTinyID() != 0; }

// The doubled braces are escapes that the formatter turns into single ones. The dot before QLabel
// limits the style to plain QLabels, leaving subclasses out.
void ShowMenuIcon(QLabel& label, bool open) {
  label.setStyleSheet(
      zuzSprintfSafeFmt(".QLabel {{image:url(:/res/pic/FirstPageWnd/{}.svg); background-color:transparent;}}",
                        open ? "funcList_firstPagehover" : "funcList_firstPage"));
}

// Wraps a handler as an event filter that reacts to the release of any mouse button. The handler
// may run a menu's event loop, during which the watched widget can be deleted, so a QPointer is
// taken first. If the widget is gone the filter returns true, which stops Qt from delivering the
// event to it; otherwise the widget still gets the release.
CZuzEventFilterDelegate::Callback OnRelease(std::function<void()> handler) {
  return [handler = std::move(handler)](QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const QPointer alive(watched);
    handler();
    return alive.isNull();
  };
}

}  // namespace

// Both labels must have been found before this runs, because ShowMenuIcon takes a reference to one
// of them.
void CUIFirstPageWndController::InitLeftBottomBtns() {
  SetFaceLabel(m_AccountAndMenuBtnLable, kLoggedOutFaceSide);
  ShowMenuIcon(*m_ptrFirstPageFuncListMenulable, false);
  m_eventFilter.InstallEventFilter(m_ptrFirstPageFuncListMenulable, OnRelease([this] { OnFunctionListClicked(); }));
  m_eventFilter.InstallEventFilter(m_AccountAndMenuBtnLable, OnRelease([this] { OnAccountClicked(); }));
}

void CUIFirstPageWndController::SetFaceLabel(QLabel* label, int side) {
  auto* pLoginCoreController = FindController<ILoginCoreController>();
  ZUZ_REQUIRE(pLoginCoreController && label);
  label->setFixedSize(side, side);
  // Set first, so that it remains when nobody is logged in or the account has no picture address.
  label->setPixmap(QPixmap(kDefaultFace));
  if (IsLoggedIn()) {
    const QString url = pLoginCoreController->GetCurrentLoginFaceUrl();
    // The view is a child of the label, so it is destroyed along with it.
    if (ZUZ_CHECK(!url.isEmpty())) (new CZuzUrlImageRoundView(label, label))->PutUrl(this, url);
  }
  Report("exposure", "personalcenter", {}, {},
         IsLoggedIn() ? R"({"is_login_user":true})" : R"({"is_login_user":false})");
}

// The flag is stored before the label is tested, so the state is kept even when there is nowhere
// to draw the dot. Deleting the dot also clears its QPointer, and deleting null does nothing, so
// repeated calls with the same value are harmless.
void CUIFirstPageWndController::UpdateMenuUpgradeInfoRedPoint(bool show) {
  m_bShowUpgradeRedPoint = show;
  QLabel* label = m_ptrFirstPageFuncListMenulable;
  ZUZ_REQUIRE(label);
  if (!show) {
    delete m_ptrRedPoint;
  } else if (!m_ptrRedPoint) {
    // Six pixels in from the label's right edge, at its top: x is 18 for a label 24 wide.
    m_ptrRedPoint = UIUtil::ZuzWidget::CreateRedPointToWidgetPos(label, {label->width() - 6, 0});
  }
}

// The icon looks open for as long as ShowZuzMenu blocks, and is put back once the menu has closed.
void CUIFirstPageWndController::OnFunctionListClicked() {
  const QPointer alive(this);
  UIUtil::DisableAndEnableFrame(this, m_ptrFirstPageFuncListMenulable, kIgnoreMouseMs, true);
  ShowMenuIcon(*m_ptrFirstPageFuncListMenulable, true);
  ShowZuzMenu(kFunctionMenu);
  // The order matters: if the controller is gone, the label member must not be read either. The
  // label can also disappear on its own.
  if (!alive || !m_ptrFirstPageFuncListMenulable) return;
  ShowMenuIcon(*m_ptrFirstPageFuncListMenulable, false);
  Report("click", "task_button", "3");
  Report("exposure", "task_list", "funclist");
}

// The click is reported before the branch, so it counts whether it leads to the login window or to
// the menu.
void CUIFirstPageWndController::OnAccountClicked() {
  Report("click", "task_button", "4");
  if (!IsLoggedIn()) {
    UIUtil::DisableAndEnableFrame(this, m_AccountAndMenuBtnLable, kIgnoreMouseMs, true);
    return ShowLoginWnd();
  }
  const QPointer alive(this);
  ShowZuzMenu(kAccountMenu);
  if (alive) Report("exposure", "task_list", "headimage");
}

void CUIFirstPageWndController::ShowZuzMenu(HomeMenuType type) {
  ZUZ_REQUIRE(GetZuzRootWindow() && GetHostControl());
  ZUZ_REQUIRE(m_AccountAndMenuBtnLable && m_ptrFirstPageFuncListMenulable);
  QMenu* menu = CreateMainMenu();
  // The result is the menu's top left corner. A menu 200 high starts 200 pixels above the anchor's
  // top and 30 to the right of its left edge, so its bottom meets the anchor. It must be called
  // after the menu is filled, because sizeHint grows with the items.
  const auto above = [menu](const QWidget& anchor) {
    return anchor.mapToGlobal({kMenuRightOfAnchor, -menu->sizeHint().height()});
  };
  // The cursor menu keeps this position; the other two replace it with one above their label.
  QPoint position = QCursor::pos();
  switch (type) {
    case kAccountMenu:
      AddCourseMenus(menu);
      CreateMenuItemsForAccount(menu, false);
      position = above(*m_AccountAndMenuBtnLable);
      break;
    case kCursorMenu:
      FillCursorMenu(menu);
      break;
    case kFunctionMenu:
      CreateMenuItemsForMoreSubMenu(menu);
      CreateMenuUpgradeSettingAbout(menu);
      position = above(*m_ptrFirstPageFuncListMenulable);
      break;
  }
  // Nothing follows this call, as no member may be touched once the menu's event loop has
  // returned.
  menu->exec(position);
}

// The nickname and the courses appear only for a logged-in user; the other entries are there in
// either case.
void CUIFirstPageWndController::FillCursorMenu(QMenu* menu) {
  if (IsLoggedIn()) {
    if (auto* login = FindController<ILoginCoreController>()) {
      // Made without a parent, because CreateNickMenuItemAction takes it over.
      auto* face = new QLabel;
      SetFaceLabel(face, kMenuFaceSide);
      CreateNickMenuItemAction(menu, face, login->GetCurrentLoginNickName());
    }
    AddCourseMenus(menu);
  }
  CreateMenuItemsForMoreSubMenu(CreateSubMenun(menu, "other", "更多"));
  menu->addSeparator();
  CreateMenuUpgradeSettingAbout(menu);
  CreateMenuItemsForAccount(menu, true);
}

// The attended-courses submenu is looked up by object name, so that name must match the one it is
// created with. If there is no such submenu, only the report is left out.
void CUIFirstPageWndController::AddCourseMenus(QMenu* menu) {
  CreateQuickEnterClassMenus(menu, kMostAttendedCourses);
  if (auto* attended = menu->findChild<QMenu*>("Zuz_MenuListForD12Tea_my_course"))
    m_eventFilter.InstallEventFilter(attended, OnRelease([this] { Report("exposure", "task_list", "my_course"); }));
}

// The last item depends on both inputs. The cursor menu passes true and gets the exit item in
// either login state; the account menu passes false and gets the logout item, or the exit item if
// nobody is logged in.
void CUIFirstPageWndController::CreateMenuItemsForAccount(QMenu* menu, bool offerExit) {
  if (IsLoggedIn() && MayHaveOtherAccounts()) CreateMenuItemAction(menu, "switchAccount", "切换账号");
  if (offerExit || !IsLoggedIn()) {
    CreateMenuItemAction(menu, "exitapp", "退出");
  } else {
    CreateMenuItemAction(menu, "logout", "退出帐号");
  }
}

// The item's object name is reported as the position, so renaming an item changes what is
// reported. The base then carries out the choice.
void CUIFirstPageWndController::OnWindowDropMenuItemClicked(QAction* action) {
  // Only a course's item has data.
  Report("click", "task_list", action->objectName(), action->data().toString());
  CMainWndControllerBase::OnWindowDropMenuItemClicked(action);
}
