/*
 * Lets the courseware tab drive the courseware window without knowing its widget class. The types
 * involved cross only as pointers or references, so forward declarations are enough, and native
 * window handles cross as 64-bit integers.
 */
#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>

class CZuzWBoardCtrl;
class CZuzWboardCtrlToolBarCtrlFlatVersion;
class CCoreControllerBase;
class QLabel;
class QWidget;

// What the courseware tab asks of its courseware window. Main thread.
class IZuzPPTWndModleCtrl {
 public:
  // Null, with `board` left alone, when the window has no whiteboard.
  virtual CZuzWboardCtrlToolBarCtrlFlatVersion* ShowWhiteBoard(QPointer<CZuzWBoardCtrl>& board) = 0;
  virtual CZuzWBoardCtrl* GetWhiteBoard() = 0;
  virtual void ShowOrHideBoardToolbar(bool show) = 0;
  virtual void EnableWhiteBoard(bool enable) = 0;
  virtual void SyncWndPosition(uint64_t followed, uint64_t back, bool unused, bool force) = 0;
  virtual void SyncGFFrame(QWidget* frame, bool showWboardWindow, bool asNativeSubview) = 0;
  virtual void SetH5PPTNewMode() = 0;
  virtual void SyncH5PPTFrames(QWidget* side, QWidget* topLeft) = 0;
  virtual void ClearH5PPTFrames() = 0;
  virtual void SetH5PPTPreviewerOpenState(bool unused) = 0;
  virtual void UpdateSyncWndPos() = 0;
  virtual void SetPPTScale(double scale) = 0;
  virtual uint64_t GetPPTBackWnd() = 0;
  // A guard that is destroyed before a delayed hide takes effect cancels it; with a null guard
  // nothing but a later show does.
  virtual void HidePPTWnd(bool hide, CCoreControllerBase* guard) = 0;
  virtual void SetCurrentPPTPage(unsigned page) = 0;
  virtual void ShowArrowBtn(bool show) = 0;
  virtual void EnableArrowBtn(bool left, bool enable) = 0;
  virtual QLabel* GetTopRightInfoStatic() = 0;
};

// The identifier lets qobject_cast find this interface on an object whose class lists it in
// Q_INTERFACES.
#define IZuzPPTWndModleCtrl_iid "IZuzPPTWndModleCtrl"
Q_DECLARE_INTERFACE(IZuzPPTWndModleCtrl, IZuzPPTWndModleCtrl_iid)
