#pragma once

#include "lite/application/Brisa/interfaces/course_list_window.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/GolobalControllers/CourseListWnd/main_window_base.h"

class QLabel;

// The main window of the lite and D12 editions, built after the login: a title area with the account's menu, around
// the course-list page.
class CUICourseListWndController : public CMainWndControllerBase, public IUICourseListWndController {
 public:
  using CMainWndControllerBase::CMainWndControllerBase;

  using CMainWndControllerBase::OnHostFrameWillFirstShow;
  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameWillFirstShow() override;

  void ShowOrHide(bool minimize, bool withPrivateMessage, bool moveToButton) override;
  void MinimizeOrRestoreWnd(bool minimize) override { SetMinimized(minimize); }
  void DestoryWnd() override { DeleteWindowLater(); }
  void ShowContextMenuToCursorPos() override { ShowZuzMenu(true, true); }
  void GetMessageBtnPosition(QRect& rect) override;
  bool ShowAboutWnd(QVector<QString>) override;
  bool ShowOpenCourseByTermidWnd(QVector<QString>) override { return OpenClassByIdWindow(); }
  void UpdateMenuUpgradeInfoRedPoint(bool show) override;
  void ShowOrHideRedPoint_ForBramble(RedPointType type, bool show) override;
  void UpdateUserName(const QString& name) override { ShowUserName(name); }
  void UpdateUserRealNameVerifyState_ForBramble(bool verified) override;
  void SetWebAction(const QString& action) override { ForwardWebAction(action); }

 private:
  // course_list_controller.cpp
  void ShowPrivateMessages(bool moveToButton);
  void ShowUnreadCount(unsigned count);
  void OpenHomePage();
  void ReportButtonClick(const QString& action);
  void FecthUserRealNameAuthenticationStateAndUpdateIcon_ForBramble();
  void ReloadWebPage() override;
  bool ConfirmBeforeClose() override;
  void ShowCloseTipsMsgBox() override { AskHideOrQuit("最小化"); }

  // course_list_title.cpp
  void SetTitle(CZuzRootWindowWidget& window);
  bool BuildAccountArea(CZuzRootWindowWidget& window);
  void BuildD12Buttons(CZuzRootWindowWidget& window);
  // Null without the login controller.
  QLabel* GenerateFaceLabel(int side);
  bool OnAccountAreaEvent(QEvent& event);
  // The full menu, or the lite edition's short one. `showExit` ends it with quitting instead of logging out.
  void ShowZuzMenu(bool showExit, bool atCursor);
  void ShowBrambleMenu(bool showExit, bool atCursor);
  void RunMenu(QMenu& menu, bool atCursor, int drop);

  QPointer<QWidget> m_widgetAccountAndMenuBtnArea;
  QPointer<QLabel> m_ptrCourseListDropDownMenuBtn;
  QPointer<QToolButton> m_ptrPrivateMessageBtn;
  QPointer<QLabel> m_ptrPrivateMsgNum;
  QPointer<QWidget> m_ptrMenuRedPoint;
  unsigned m_redPointFlags = 0;
};
