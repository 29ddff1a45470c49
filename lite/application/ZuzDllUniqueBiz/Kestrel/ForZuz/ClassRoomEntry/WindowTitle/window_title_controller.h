#pragma once

#include <QPointer>
#include <QString>
#include <set>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/window_title.h"

class QAbstractButton;
class QAction;
class QMenu;
class QToolButton;
class CZuzRootWindowWidget;

// The classroom's title bar. It moves its parts into the root window's title area, composes the title from the
// course, the build and the keywords of others, and runs the "more" menu. Main thread.
class CUIWindowTitleController : public CUIClassControllerBase, public IUIWindowTitleController {
 public:
  explicit CUIWindowTitleController(QWidget* host, QObject* parent = nullptr);

  void OnHostFrameWillFirstShow() override;
  void OnHostFrameDidShowed() override;

  void EnableWindowTopmost(bool enable) override;
  void ShowSettingWnd(const std::vector<QString>& tabs) override;
  void AddOrRemoveWindowTitleKeyWord(const QString& keyword, bool add) override;
  void ShowOrHideTitleArea(bool show) override;
  void ShowShareWin() override;
  void ShowTicketWin() override;

  virtual void UpdateWindowTitleText();

  // The classroom window connects these to its minimise control and to a click on the title text.
  void OnSysBtn_MinWinBtn();
  void OnTitleTextClicked();

  void ShowDropDownMenuToBtn();
  void OnDropDownMenuItemClick(QAction* action);
  QAction* CreateAndAppendMenuItem(QMenu* pMenu, const QString& objectName, const QString& text);

  // Offered to a repair that restarts the room: polls until the room is entered again, then tells the user.
  void DelayCheckRepairComplete();

  QString GetCourseDetailPageUrl() const;

  // Sharing and customer service.
  void OnCourseReportBtnClicked();
  void OnSharePlaneTicketBtnClicked();
  void ShowShareOrPlantTicketWebWnd(bool ticket);
  void UpdateShareAndPlaneTicketBtnState();
  void DoContactServiceDataReport(const QString& action);
  void FetchCustomerServiceInfoForAgentTeacher();
  void OpenTarnFeedBackWnd();
  void CreateD12ShareMenuToShareBtn();
  void OnD12ShareMenuItemClick(QAction* action);
  void ShareToZoq();
  void ShareToFennow();
  QString GetShareUrl() const;
  QString GetShareUin() const;
  QString GetShareTitle() const;
  QString GetShareDesc() const;
  QString GetSharePicUrl() const;
  QString GetShareSummray() const;

 private:
  QString AppendLivingTypeTips(const QString& title) const;
  static QString DefaultCustomerServiceLink();
  void OpenStudentFeedbackWindow();
  // From the course list, else the classroom's own; 0 while neither knows it.
  unsigned CourseId() const;
  std::vector<std::pair<QString, QString>> ShareQuery() const;
  QAction* AppendFeedbackItem(QMenu* menu);
  void OnTopMostClicked(bool checked);
  void OnThemeSwitched(bool dark);
  void OnTeacherToolBarSwitched(bool unfolded);
  void OnMainWndMiniSwitched(IUIClassRoomWindowController::Evt_SwithMiniWnd* event);
  void OnRoomEntered(int code);
  void UpdateClassTimePos();
  void PlaceClassTime();
  static void ElideTitle(CZuzRootWindowWidget& root);
  QString DefaultTitle() const;
  void BuildDropDownMenu(QMenu* menu);
  void AskAndRestartClass();
  void OpenTeacherCallMonitor();
  void OpenBlackList();
  void OpenWebClassRoom();
  // In this classroom, made from its description when it is missing; null when that fails.
  template <class Window>
  Window* FindOrCreate(QWidget* parent);
  // Finds the window by its interface name, or creates it from its description; asserts `assertion` when neither.
  void ShowClassWindow(const char* interfaceName, const char* description, QWidget* parent, unsigned contextId,
                       const char* assertion);

  QPointer<QWidget> m_pTopTitleCenterParent;
  QPointer<QAbstractButton> m_ptrDropDownMenuBtn;
  QPointer<QAbstractButton> m_ptrTopMostBtn;
  QPointer<QToolButton> m_pSharePlaneTicketBtn;
  QPointer<QAbstractButton> m_pCourseReportBtn;
  QPointer<QMenu> m_lastMenu;
  QString m_titleSuffix;
  std::set<QString> m_titleKeywords;
  CZuzEventFilterDelegate m_rootFilter;
  CZuzEventFilterDelegate m_feedbackRowFilter;
  // Postponements of the share button's update, shared by both reasons; never reset.
  int m_shareStateRetries = 0;
  int m_customerServiceLevel = 0;  // 1: a dedicated service.
  QString m_customerServiceLink = DefaultCustomerServiceLink();
};
