// The course-list window's title area, and the account menu that opens from it.

#include <QMenu>
#include <QToolButton>

#include "lite/application/Brisa/ZuzWidgets/url_image_round_view.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/ui/properties.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/GolobalControllers/CourseListWnd/course_list_controller.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"

using namespace Zuz;

namespace {

constexpr QSize kLiteIconSize(178, 28);
constexpr QSize kArrowSize(16, 16);
constexpr int kTitleFaceSide = 30;
constexpr int kMenuFaceSide = 40;
constexpr int kShortestNicknameInTitle = 2;
constexpr int kFullMenuDrop = 40;
constexpr int kLiteMenuDrop = 30;

void ShowArrow(QLabel& arrow, const char* state) {
  arrow.setStyleSheet(zuzSprintfSafeFmt(
      ".QLabel {{image:url(:/res/pic/CourseListWnd/arrow_down_{}.svg); background-color:transparent;}}", state));
}

QLabel* NewLabel(const QString& name) {
  auto* label = new QLabel;
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QToolButton* NewD12Button(const QString& name, const QString& text, QSize minimumSize) {
  auto* button = new QToolButton;
  button->setObjectName(name);
  button->setText(text);
  button->setCursor(Qt::PointingHandCursor);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setProperty(QTProperty::Color_ForgroundColorWhenDisable, QColor(235, 235, 235, 120));
  button->setMinimumSize(minimumSize);
  return button;
}

bool WantsFullMenu() {
  return !Core::IsAppSubTypeForLite() || (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier) &&
                                          BaseLib::Debug::IsDebugKeyExist_WithCache());
}

}  // namespace

void CUICourseListWndController::SetTitle(CZuzRootWindowWidget& window) {
  if (Core::IsAppSubTypeForLite()) {
    window.setWindowTitle("TesselVantor");
    // The style sheet would give it the small logo.
    window.iconLabel()->ensurePolished();
    window.iconLabel()->setPixmap(QPixmap(":/res/pic/CourseListWnd/BrambleAppIcon.png"));
    window.iconLabel()->setFixedSize(kLiteIconSize);
    return window.iconLabel()->show();
  }
  auto* login = FindController<ILoginCoreController>();
  if (!login) return;
  QString title = "Tessel";
  if (IsForD12Class()) title = Core::IsAppForD12Teacher() ? "DrumlinPlimsoll老师版" : "DrumlinPlimsoll";
  const QString nickname = login->GetCurrentLoginNickName();
  window.setWindowTitle(nickname.size() >= kShortestNicknameInTitle ? title + " - " + nickname : title);
}

QLabel* CUICourseListWndController::GenerateFaceLabel(int side) {
  auto* login = FindController<ILoginCoreController>();
  ZUZ_REQUIRE(login, nullptr);
  auto* label = new QLabel;
  label->setFixedSize(side, side);
  auto* picture = new CZuzUrlImageRoundView(label, label);
  picture->PutDefaultFile(":/res/pic/MainWnd/headimg_empty_small.png");
  const QString url = login->GetCurrentLoginFaceUrl();
  if (ZUZ_CHECK(!url.isEmpty())) picture->PutUrl(this, url);
  return label;
}

bool CUICourseListWndController::BuildAccountArea(CZuzRootWindowWidget& window) {
  auto* area = new QWidget;
  m_widgetAccountAndMenuBtnArea = area;
  area->setObjectName("widgetAccountAndMenuBtnArea");
  auto* layout = new QHBoxLayout(area);
  layout->setContentsMargins({});
  if (Core::IsAppSubTypeForLite()) {
    window.titleRightLayout()->insertWidget(0, area, 0, Qt::AlignRight | Qt::AlignVCenter);
    layout->setSpacing(3);
    layout->addWidget(NewLabel("userNickNameTextForBramble"));
    layout->addWidget(NewLabel("useRealNameVerifyImg"));
    UpdateUserRealNameVerifyState_ForBramble(false);
  } else {
    window.titleLeftLayout()->insertWidget(0, area, 0, Qt::AlignLeft | Qt::AlignVCenter);
    window.titleLeftLayout()->insertSpacing(1, 26);
    layout->setSpacing(5);
    QLabel* face = GenerateFaceLabel(kTitleFaceSide);
    if (!face) return false;
    layout->addWidget(face);
  }

  m_ptrCourseListDropDownMenuBtn = new QLabel;
  m_ptrCourseListDropDownMenuBtn->setToolTip("菜单");
  m_ptrCourseListDropDownMenuBtn->setFixedSize(kArrowSize);
  ShowArrow(*m_ptrCourseListDropDownMenuBtn, "normal");
  layout->addWidget(m_ptrCourseListDropDownMenuBtn);
  window.titleRightLayout()->addSpacing(20);

  area->setAttribute(Qt::WA_Hover);
  area->setCursor(Qt::PointingHandCursor);
  m_eventFilter.InstallEventFilter(area, [this](QObject*, QEvent* event) { return OnAccountAreaEvent(*event); });
  return true;
}

bool CUICourseListWndController::OnAccountAreaEvent(QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
      ShowArrow(*m_ptrCourseListDropDownMenuBtn, "checked");
      ShowZuzMenu(false, false);
      break;
    case QEvent::MouseButtonRelease:
    case QEvent::HoverEnter:
      ShowArrow(*m_ptrCourseListDropDownMenuBtn, "hover");
      break;
    case QEvent::HoverLeave:
      ShowArrow(*m_ptrCourseListDropDownMenuBtn, "normal");
      break;
    default:
      return false;
  }
  event.accept();
  return true;
}

void CUICourseListWndController::BuildD12Buttons(CZuzRootWindowWidget& window) {
  QToolButton* home = NewD12Button("CourelistHomePageBtn", "课堂首页", {72, 27});
  connect(home, &QToolButton::clicked, this, [this] {
    OpenHomePage();
    ReportButtonClick("index_click");
  });

  m_ptrPrivateMessageBtn = NewD12Button("CourelistPrivateMessageBtn", "私信", {50, 27});
  m_ptrPrivateMessageBtn->setEnabled(false);  // Until the page has said where the letters are.
  connect(m_ptrPrivateMessageBtn, &QToolButton::clicked, this, [this] {
    ShowPrivateMessages(true);
    ReportButtonClick("message_click");
  });

  m_ptrPrivateMsgNum = NewLabel("CourelistPrivateMessageNumber");
  m_ptrPrivateMsgNum->setAlignment(Qt::AlignCenter);

  constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
  QHBoxLayout* layout = window.titleLeftLayout();
  layout->addWidget(m_ptrPrivateMessageBtn, 0, kLeft);
  layout->addWidget(m_ptrPrivateMsgNum, 0, kLeft);
  layout->addSpacing(12);
  layout->addWidget(home, 0, kLeft);
  m_ptrPrivateMsgNum->hide();
}

void CUICourseListWndController::ShowZuzMenu(bool showExit, bool atCursor) {
  if (!WantsFullMenu()) return ShowBrambleMenu(showExit, atCursor);
  ZUZ_REQUIRE(GetZuzRootWindow() && GetHostControl() && m_widgetAccountAndMenuBtnArea);
  QMenu* menu = CreateMainMenu();
  if (auto* login = FindController<ILoginCoreController>())
    CreateNickMenuItemAction(menu, GenerateFaceLabel(kMenuFaceSide), login->GetCurrentLoginNickName());
  CreateQuickEnterClassMenus(menu);
  CreateMenuItemsForMoreSubMenu(CreateSubMenun(menu, "other", "更多"));
  menu->addSeparator();
  CreateMenuUpgradeSettingAbout(menu);
  if (Core::IsAppForZuz() && !Core::IsAppSubTypeForLite() && MayHaveOtherAccounts())
    CreateMenuItemAction(menu, "switchAccount", "切换账号");
  showExit ? CreateMenuItemAction(menu, "exitapp", "退出") : CreateMenuItemAction(menu, "logout", "退出帐号");
  RunMenu(*menu, atCursor, kFullMenuDrop);
}

void CUICourseListWndController::ShowBrambleMenu(bool showExit, bool atCursor) {
  ZUZ_REQUIRE(GetZuzRootWindow() && GetHostControl() && m_ptrCourseListDropDownMenuBtn);
  QMenu* menu = CreateMainMenu();
  QAction* userInfo = CreateMenuItemAction(menu, "zuz_teacher_info_forlite", "个人信息");
  if (m_redPointFlags & kRedPointUserInfo) AddUpgradeMenuActionRedPoint(menu, userInfo);
  CreateMenuItemAction(menu, "clean_cache", "清空缓存");
  CreateMenuUpgradeSettingAbout(menu);
  if (showExit) {
    CreateMenuItemAction(menu, "exitapp", "退出");
  } else {
    CreateMenuItemAction(menu, "logout", "退出帐号")->setToolTip(zuzSprintfSafeFmt("帐号ID:{}", Core::GetSelfTinyID()));
  }
  RunMenu(*menu, atCursor, kLiteMenuDrop);
}

// Below the account area, or at the pointer. Returns when the menu has closed.
void CUICourseListWndController::RunMenu(QMenu& menu, bool atCursor, int drop) {
  menu.exec(atCursor ? QCursor::pos() : m_widgetAccountAndMenuBtnArea->mapToGlobal({0, drop}));
}
