/*
 * Joins two roles in one object: the behaviour inherited from the shared main-window base, and the
 * interface through which web pages and other controllers reach the window. Several interface
 * calls merely forward to protected helpers of the base; the others are implemented in two source
 * files, one for the tabs and pages, one for the foot of the column and its menus. Child widgets
 * are held in QPointers, which turn null when a widget is deleted, so code that resumes after a
 * menu must test them again.
 */
#pragma once

#include "lite/application/Brisa/interfaces/first_page.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/GolobalControllers/CourseListWnd/main_window_base.h"

class QLabel;
class QPushButton;
class QStackedWidget;

// The ordinary edition's main window: a column of tabs and menus beside the home page or the course list. It is shown
// before any login, and starts the automatic one.
class CUIFirstPageWndController : public CMainWndControllerBase, public IUIFirstPageWndController {
 public:
  using CMainWndControllerBase::CMainWndControllerBase;

  using CMainWndControllerBase::OnHostFrameWillFirstShow;
  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  // The using-declaration above keeps the inherited overloads of this name visible; this override
  // alone would hide them.
  void OnHostFrameWillFirstShow() override;

  // Works on the root window and raises it when restoring, whereas MinimizeOrRestoreWnd only sets
  // the state of the host widget.
  void ShowOrHide(bool minimize) override { MinimizeOrRaise(minimize); }
  void MinimizeOrRestoreWnd(bool minimize) override { SetMinimized(minimize); }
  void DestoryWnd() override { DeleteWindowLater(); }
  // Blocks until the menu closes, so a caller must not assume that this window still exists
  // afterwards.
  void ShowContextMenuToCursorPos() override { ShowZuzMenu(kCursorMenu); }
  void UpdateUserName(const QString& name) override { ShowUserName(name); }
  void UpdateMenuUpgradeInfoRedPoint(bool show) override;
  void CanGoBack(PageType page) override;
  void ShowLoginWnd() override;
  void AdjustWndPositionAfterDrag() override;
  void SetWebAction(const QString& action) override { ForwardWebAction(action); }

 private:
  // Against a double click.
  static constexpr int kIgnoreMouseMs = 1000;

  // first_page_controller.cpp
  bool FindElements();
  void InitLeftTopButtons();
  void InitTabButton(QToolButton* button, PageType page, const QString& reportPosition);
  void OnLeftWebTabChanged(PageType page);
  void goBackEnable(bool enable);
  void OnBackBottonClicked();
  void ReloadWebPage() override;
  void DealStartCmd();
  void LogInPartnerStudent();
  void ShowCloseTipsMsgBox() override;
  QString GetPage() const;
  void Report(const QString& action, const QString& module, const QString& position = {}, const QString& courseId = {},
              const std::string& json = {});

  // first_page_menus.cpp
  void InitLeftBottomBtns();
  void SetFaceLabel(QLabel* label, int side);
  void OnFunctionListClicked();
  void OnAccountClicked();
  // Returns when the menu has closed; the controller may be gone by then.
  void ShowZuzMenu(HomeMenuType type);
  void FillCursorMenu(QMenu* menu);
  void AddCourseMenus(QMenu* menu);
  void CreateMenuItemsForAccount(QMenu* menu, bool offerExit);
  void OnWindowDropMenuItemClicked(QAction* action) override;

  QPointer<QPushButton> m_ptrBackBtn;
  QPointer<QToolButton> m_ptrFistPageBtn;
  QPointer<QToolButton> m_ptrClassListBtn;
  QPointer<QLabel> m_ptrFirstPageFuncListMenulable;
  QPointer<QLabel> m_AccountAndMenuBtnLable;
  // Null while no dot is shown, which is how a repeated request avoids creating a second one.
  QPointer<QWidget> m_ptrRedPoint;
  QPointer<QStackedWidget> m_ptrWebContinerStackWgt;
  QPointer<QWidget> m_ptrFirstPageStackWgt;
  QPointer<QWidget> m_ptrClassListPageStackWgt;
  PageType m_ePageType = kFirstPage;
};
