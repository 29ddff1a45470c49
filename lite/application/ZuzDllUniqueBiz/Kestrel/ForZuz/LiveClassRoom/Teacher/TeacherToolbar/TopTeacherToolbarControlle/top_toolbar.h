/*
 * Declares the controller that holds the toolbar's tools in one map and points to the containers,
 * folder grids and windows in which they are shown. Other controllers reach it through
 * IUITopTeacherToolbarControlle and address a tool by name, while the layout works by order
 * number. The widgets are held through QPointer, so a pointer turns null when its widget is
 * destroyed, and methods have to check it before use.
 */
#pragma once

#include <QGridLayout>
#include <QPointer>
#include <QToolButton>
#include <map>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_toolbar.h"

class CZuzRootWindowWidget;
class QCheckBox;
class QTimer;

// The teacher's top toolbar. The tool table and the buttons are in tools.cpp, where the toolbar lives in modes.cpp,
// what the tools do in actions.cpp and how class events set the buttons in states.cpp. Main thread.
class CUITopTeacherToolbarControlle : public CUIClassControllerBase, public IUITopTeacherToolbarControlle {
 public:
  // The places where the toolbar can live. TS_Unset is the value before a mode has been chosen.
  enum ToolBarState : int {
    TS_Unset = 0,
    TS_DockedInTopArea = 1,
    TS_ShowWhenHoverInTitleArea_HideWhenLeave = 2,
    TS_FloatingWndForScreenShare = 3,
  };

  using CUIClassControllerBase::CUIClassControllerBase;
  ~CUITopTeacherToolbarControlle() override;

  // pItem is both input and output: nOrder is raised if the number is taken, and ptrGFFrame
  // receives the widget. The map keeps its own copy.
  void InsertToolItem(TeaToolBarItem* pItem) override;
  void UpdateToolsLayout() override;
  // Set *ptrBtn to null before the call; it stays untouched if no tool has the name.
  void GetButtonByName(const QString& name, QWidget** ptrBtn) override;
  // The result points into m_mapToolItems and is valid as long as that entry exists. It is null
  // for an unknown name.
  TeaToolBarItem* GetToolItemByName(const QString& name) override;
  // Active is shown as a red dot, and the dot on the marketing folder is brought up to date as
  // well.
  void SetButtonActiveStateByName(const QString& name, bool active) override {
    SetRedPointStateAtButton(name, active, true);
  }
  void SetButtonEnableStateByName(const QString& name, bool enable, const QString& tip) override;
  bool SetRedPointStateAtButton(const QString& strBtnName, bool show, bool updateFolder) override;
  void ExitCurrentShare() override;
  void AppendExtraToolToToolBar(QWidget* widget) override;
  void RemoveExtraToolFromToolBar(QWidget* pFrmToRemove) override;
  bool IsPopupFrameShowed() override;
  // Relies on the tool name "cameraPip" from the table in InitTools; the two strings have to
  // change together.
  bool StartPipShareFromUI(bool start) override { return ClickToState("cameraPip", start); }
  bool StartScreenHeadPipShareFromUI(bool start) override;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameWillFirstShow(QWidget* host) override;
  void OnHostFrameDestory() override;

  ToolBarState GetShowMode() const { return m_ShowState; }

 private:
  // tools.cpp
  void InitTools();
  // Needs tools that already have a parent, so call it after UpdateToolsLayout when tools have
  // been added.
  void UpdateButtonsShowState();
  bool AddSpliter(const TeaToolBarItem& separator);
  // Takes its cell from the number of items in the grid, so the grid has to be emptied of tools
  // before a new round.
  void AddWidgetToFloatWinGridLayout(const TeaToolBarItem& item, QGridLayout* layout, int colCount);
  void OnItemCreate(TeaToolBarItem* pItem);
  void OnToolClicked(QAbstractButton* button);
  void BindController(const TeaToolBarItem& item, const QString& interfaceName);
  // The same as GetToolItemByName for a tool that this client may not have.
  const TeaToolBarItem* GetToolItemByNameQuietly(const QString& name) const;

  // modes.cpp
  void SetToolBarShowMode(ToolBarState mode);
  void SetToolBarShowModeToConfig();
  void BuildFolderWindows();
  void ShowClassingFloatWin(QWidget* trigger);
  void OnShowFloatWin(QWidget* trigger, QWidget* window);
  void UpdatePipCkBtnState();
  void CreateTopInScreenToolbarWndIfNull();
  void EnterFoldedMode(QWidget* toolbar);
  void LeaveFoldedMode();
  void UpdateFloatModeToolbarWinPos();
  void HideToolbarIfMousePosLeafe();
  void AnimateSwitchFloatToolsWndToClassTimeBar(bool collapse);
  bool eventFilter(QObject* watched, QEvent* event) override;

  // actions.cpp
  bool TipsUserIfClassNotBegin();
  template <class Window>
  Window* FindOrCreate(QWidget* parent);
  void OnSigninClicked();
  // pip_button.cpp
  void OnPipBtnClick(QWidget* button);
  void OnHandsUpClicked(QWidget* button);
  void OnHandsUpV2Clicked();
  void OnShowKeyboardOperatorBtnClick(QWidget* button);
  void OnAddMarketLessonClicked();
  void ShowEnterTicketWin();
  void ShowShareWin();
  void ShowPrivateMessageWin();
  unsigned CourseId() const;
  unsigned CourseIdOfTerm() const;
  void ToolsNeedPrepare();
  void OnOwnInstitution(int error, const QString& reply);
  void OnCloudDesktopWhitelist(int error, const QString& reply, quint64 institution);
  void OnCloudDesktopClicked();
  bool ClickToState(const QString& name, bool start);
  void OpenCourseWebPage(const QString& id, const char* path, const QString& title, QSize size);

  // states.cpp
  void UpdateBtnsEnableState();
  void SetHandsupV2ButtonStatusByMemberCount(bool enable);
  void OnPauseAllShareToggled(bool paused);
  void RemindOfLongPause(unsigned token);
  void EndClassAfterLongPause(unsigned token);
  bool PauseStillRuns(unsigned token) const;
  void OnCameraOrPipStateChange(bool open, bool pip, bool preview, int bizType);

  QPointer<QWidget> m_ptrToolBarContainer;
  QPointer<QWidget> m_ptrRightExtraToolsContainer;
  QPointer<QWidget> m_ptrClassRoomTabButtons;
  QPointer<QAbstractButton> m_ptrExitScreenShareBtn;
  QPointer<QAbstractButton> m_ptrPauseAllShareBtn;
  QPointer<QGridLayout> m_ptrClassingToolsMiniBtnFolder;
  QPointer<QGridLayout> m_ptrClassingToolsFolder;
  QPointer<QWidget> m_ptrClassingToolsSpliter;
  // Has to be set before InitTools runs, because the button that opens this window is connected to
  // it while being created.
  QPointer<CZuzRootWindowWidget> m_ptrClassingToolsWinFrame;
  QPointer<CZuzRootWindowWidget> m_ptrMarketToolsFolder;
  // The grid that receives the marketing tools, whereas m_ptrMarketToolsFolder is a window.
  QPointer<QGridLayout> m_ptrMarketToolsFolderFolder;
  // Keyed by nOrder, which always equals the item's own field. Iteration in ascending order is
  // what puts the tools in sequence, and element addresses stay valid when others are inserted, so
  // pointers to items can be passed around.
  std::map<unsigned, TeaToolBarItem> m_mapToolItems;

  ToolBarState m_ShowState = TS_Unset;
  QPointer<CZuzRootWindowWidget> m_pClassRoomRootWnd;
  // The destructor disposes of this window with deleteLater.
  QPointer<CZuzRootWindowWidget> m_TopInScreenToolbarWin;
  QPointer<QWidget> m_FloatModeToolbarWin;
  // A raw pointer, which unlike the QPointer members does not turn null by itself when the timer
  // is deleted.
  QTimer* m_pFloatModeTimer = nullptr;
  bool m_bFloatWinShownByHover = false;
  QPointer<QWidget> m_ptrCurrentPopupFrame;
  QRect m_rcTopInScreenWinBeforeExpand;
  bool m_bTopInScreenWinMini = false;
  quint64 m_nLastEnterLeaveTick = 0;
};
