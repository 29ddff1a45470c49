#pragma once

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QStackedWidget>
#include <QWidget>

#include "lite/application/Brisa/ZuzWidgets/PPT/zuz_ppt_wnd_modle_ctrl_interface.h"

// Scales the rectangle's corner and its size by the factor, truncating.
void MyScalRect(float factor, QRect* rect);

// The widget in which the teacher's classroom shows courseware: a top row with the web courseware's tools, the
// whiteboard toolbar and the page navigator, and a bottom row with the web courseware's side area and the courseware
// area, a stack of the whiteboard over the frame that plays the courseware. The area keeps the courseware's aspect
// ratio. Main thread.
class ZuzPPTWndModleCtrl : public QWidget, public IZuzPPTWndModleCtrl {
  Q_OBJECT
  Q_INTERFACES(IZuzPPTWndModleCtrl)

 public:
  ZuzPPTWndModleCtrl(QWidget* parent, QWidget* rootWindow, int contextId, bool withWhiteboard, bool withToolbar);
  ~ZuzPPTWndModleCtrl() override;

  // Public so that the tab can keep a guarded copy right after construction.
  QPointer<CZuzWboardCtrlToolBarCtrlFlatVersion> m_ptrWboardToolBar;

  virtual void SyncWndPosition(uint64_t followed, uint64_t back, bool unused, bool force) override;
  virtual void SyncGFFrame(QWidget* frame, bool showWboardWindow, bool asNativeSubview) override;
  virtual void SetH5PPTNewMode() override;
  virtual void SyncH5PPTFrames(QWidget* side, QWidget* topLeft) override;
  virtual void ClearH5PPTFrames() override;
  virtual void SetH5PPTPreviewerOpenState(bool unused) override;
  virtual void ShowOrHideBoardToolbar(bool show) override;
  virtual void ShowOrHideBoardToolbarTextBtn(bool show);
  virtual void EnableWhiteBoard(bool enable) override;
  virtual uint64_t GetPPTBackWnd() override { return m_hPPTBackWnd; }
  virtual void HidePPTWnd(bool hide, CCoreControllerBase* guard) override;
  virtual void ShowArrowBtn(bool show) override;
  virtual QLabel* GetTopRightInfoStatic() override { return m_pPageInfoLabel.data(); }
  virtual void SetCurrentPPTPage(unsigned page) override;
  virtual void EnableArrowBtn(bool left, bool enable) override;
  virtual void UpdateSyncWndPos() override;
  virtual CZuzWboardCtrlToolBarCtrlFlatVersion* ShowWhiteBoard(QPointer<CZuzWBoardCtrl>& board) override;
  virtual QWidget* GetTopRightToolsParentWidget() { return m_pTopRightToolsParentWidget.data(); }
  virtual CZuzWBoardCtrl* GetWhiteBoard() override;
  virtual void SetPPTScale(double scale) override;

  static QBoxLayout* CreateLayout(bool horizontal);
  void SetBoardToolbarTextFont(const QString& family);
  void SetPageCtlWidgetVisible(bool visible);
  // The courseware stack on the screen.
  QRect GetPPTShareRect();
  // Fits the size to the courseware's aspect ratio in whole 16-pixel columns and an even height, in device pixels.
  void ScaleFix16Pixel(QSize& size);
  void GuessPPTScale();
  // Moves the whiteboard into a window of its own over the courseware, for courseware that Qt cannot paint under it,
  // or back into the courseware stack.
  void ShowWboardFramInStandAlongWndAtTopOfSyncWndMode(bool show);

 signals:
  void SyncPos(int left, int top, int right, int bottom);
  void BtnClicked(int nID);

 public slots:
  void OnLeftArrowBtnClicked();
  void OnRightArrowBtnClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnTopWindowPosChanged(QEvent* event);
  void OnRootWindowShowOrStateChange(bool isShow, bool isMinimized, bool isMaximized);
  void OnWBoardOpenOrEnableChange(bool isOpen, bool isEnable);

  QPointer<QWidget> m_pWoboardTopMostWin;
  QPointer<QWidget> m_SelfRootWnd;
  uint64_t m_hSyncWnd = 0;
  uint64_t m_hPPTBackWnd = 0;
  double m_PPTScale = 4.0 / 3.0;
  bool m_bHidePPTWnd = false;
  QRect m_rcLastTopWnd;
  QPointer<QVBoxLayout> m_pMainLayout;
  QPointer<QVBoxLayout> m_pBottomLeftLayout;
  QPointer<QVBoxLayout> m_pBottomRightLayout;
  QPointer<QHBoxLayout> m_pTopLayout;
  QPointer<QWidget> m_pTopRightToolsParentWidget;
  QPointer<QHBoxLayout> m_pTopRightToolsLayout;
  QPointer<QHBoxLayout> m_pTopLeftToolBarlayout;
  QPointer<QStackedWidget> m_pPPTAreaStackWidget;
  QPointer<CZuzWBoardCtrl> m_ptrZuzWboardCtrl;
  QPointer<QWidget> m_frmH5PPTNavigator;
  QPointer<QAbstractButton> m_ptrLeftArrowBtn;
  QPointer<QAbstractButton> m_ptrRightArrowBtn;
  QPointer<QLabel> m_pPageInfoLabel;
  bool m_bForceSyncPos = true;
  QPointer<QWidget> m_spSyncCtrl;
  QPointer<QWidget> m_pCoursewareArea;
};
