#pragma once

#include <limits>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"

class QAction;
class QCloseEvent;
class QMenu;
class QToolButton;

// What the first page window and the course-list window share: their first show, their menus' items, and closing.
class CMainWndControllerBase : public CUIControllerBase {
 public:
  using CUIControllerBase::CUIControllerBase;

  void OnInitController() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 protected:
  // main_window_base.cpp
  void SetUpFrame(CZuzRootWindowWidget& window);
  void AnnounceFirstShow(CZuzRootWindowWidget& window);
  QToolButton* AddReloadButton(CZuzRootWindowWidget& window);
  void FinishFirstShow(CZuzRootWindowWidget& window);
  void PostUpgradeCheck();
  static void CentreOnDesktop(QWidget& window);

  void MinimizeOrRaise(bool minimize);
  void SetMinimized(bool minimize);
  void DeleteWindowLater();
  void ShowUserName(const QString& name);
  void ForwardWebAction(const QString& action);
  void OpenAboutWindow();
  bool OpenClassByIdWindow();
  // Refreshes the page that is showing.
  virtual void ReloadWebPage() = 0;

  // main_window_menus.cpp
  QMenu* CreateMainMenu();
  static QAction* CreateMenuItemAction(QMenu* menu, const QString& name, const QString& text);
  static QMenu* CreateSubMenun(QMenu* menu, const QString& name, const QString& title);
  // Takes the picture.
  static void CreateNickMenuItemAction(QMenu* menu, QWidget* face, const QString& nickname);
  void CreateQuickEnterClassMenus(QMenu* menu, int mostAttended = std::numeric_limits<int>::max());
  static void CreateMenuItemsForMoreSubMenu(QMenu* menu);
  void CreateMenuUpgradeSettingAbout(QMenu* menu);
  static void AddUpgradeMenuActionRedPoint(QMenu* menu, QAction* action);
  bool MayHaveOtherAccounts() const;
  virtual void OnWindowDropMenuItemClicked(QAction* action);

  // main_window_closing.cpp
  virtual bool ConfirmBeforeClose() { return true; }
  virtual void ShowCloseTipsMsgBox() = 0;
  // Offers to hide the window, under that text, or to quit, and to remember the choice.
  void AskHideOrQuit(const QString& hideText);
  void QuitUnlessClassIsKept();

  bool m_bShowUpgradeRedPoint = false;

 private:
  bool MayBeginClass() const;
  void CleanCache();
  void LogOut();
  void ShowSitePage(const QString& path, const QString& title, QSize size);
  void D12StudentMenuClickReport(const QString& item);

  bool onWindowClose(QCloseEvent& event);
  void HideWindow();
  void DoCloseWndExitApp();
};
