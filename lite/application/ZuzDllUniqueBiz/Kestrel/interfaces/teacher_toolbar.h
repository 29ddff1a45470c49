#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "lite/framework/edubase/context/event.h"

class CCoreControllerBase;
class CZuzRootWindowWidget;
class CZuzWboardCtrlToolBarCtrlFlatVersion;
class QHBoxLayout;

// The teacher's top toolbar: the tab buttons, the tools in the main row, in the folder windows and on the right, and
// the class-end button. Other controllers reach a tool by its name, which is also its button's object name. Main
// thread.
class IUITopTeacherToolbarControlle {
 public:
  struct TeaToolBarItem {
    QString strName;
    QString strText;
    QString strIcon;
    bool bInMainBar = true;
    // Decides the order and, by its range, the place: 10001-19999 the teaching tools, 20001-29999 the small tools,
    // 30001-39999 the marketing tools, 40001-49999 the right area. Main-row tools stand in the main row.
    unsigned nOrder = 0;
    int nShowState = 0;  // 0 by the show flags, 1 always shown, 2 always hidden.
    int nShowFlags = 0;
    std::function<void(QWidget* button, CCoreControllerBase* controller)> funcClick;
    std::function<QWidget*(TeaToolBarItem& item, CCoreControllerBase* controller)> funcCreator;
    int nCheckable = 2;  // 0 not checkable, 1 checkable, any other value as made.
    QPointer<QWidget> ptrGFFrame;
    QPointer<QWidget> ptrRedPoint;
  };

  // Before the tool's own action; a listener that sets `bHandled` keeps the action from running.
  struct Evt_ToolBarItemClicked : ZuzEvent<"ToolBarItemClicked"> {
    TeaToolBarItem* pItem = nullptr;
    bool bHandled = false;
  };
  // The tab page whose tab `nCurrentTab` is stops its share and sets `bHandled`; if none does, every share stops.
  struct Evt_ExitCurrentShareClicked : ZuzEvent<"ExitCurrentShareClicked"> {
    bool bHandled = false;
    int nCurrentTab = -1;
  };

  // Stores a copy under the next free order number, which goes back into the item with the widget made for it.
  virtual void InsertToolItem(TeaToolBarItem* pItem) = 0;
  virtual void UpdateToolsLayout() = 0;
  // Leaves `*ptrBtn` as it is when no tool has that name.
  virtual void GetButtonByName(const QString& name, QWidget** ptrBtn) = 0;
  virtual TeaToolBarItem* GetToolItemByName(const QString& name) = 0;
  virtual void SetButtonActiveStateByName(const QString& name, bool active) = 0;
  // An empty tip clears the tool tip of an enabled button and keeps that of a disabled one.
  virtual void SetButtonEnableStateByName(const QString& name, bool enable, const QString& tip) = 0;
  virtual bool SetRedPointStateAtButton(const QString& strBtnName, bool show, bool updateFolder) = 0;
  virtual void ExitCurrentShare() = 0;
  virtual void AppendExtraToolToToolBar(QWidget* widget) = 0;
  virtual void RemoveExtraToolFromToolBar(QWidget* pFrmToRemove) = 0;
  virtual bool IsPopupFrameShowed() = 0;
  // Bring the picture-in-picture camera or the screen head picture to that state through its button, as a click
  // does; false when the button cannot.
  virtual bool StartPipShareFromUI(bool start) = 0;
  virtual bool StartScreenHeadPipShareFromUI(bool start) = 0;

 protected:
  ~IUITopTeacherToolbarControlle() = default;
};

// The bar above the share area while the teacher holds the class: the exit of the current share, room for the pages'
// own tools, the whiteboard tools and the video quality. Main thread.
class IUISubTeacherToolBarController {
 public:
  // Fired when the bar is about to show or hide.
  struct Evt_OnSubTeaToolBarSwithShow : ZuzEvent<"OnSubTeaToolBarSwithShow"> {
    bool show = false;
  };

  virtual CZuzWboardCtrlToolBarCtrlFlatVersion* GetWBoardToolbarCtrls() = 0;
  virtual QHBoxLayout* GetLeftContainer() = 0;
  virtual QHBoxLayout* GetRightContainer() = 0;
  virtual CZuzRootWindowWidget* GetSubToolBarFlotWnd() = 0;
  // Removing gives the widget back without a parent.
  virtual void AddRightExtraTools(QWidget* widget, bool add) = 0;
  virtual void ExitCurrentShare() = 0;

 protected:
  ~IUISubTeacherToolBarController() = default;
};
