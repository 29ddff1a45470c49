#pragma once

// The flat toolbar that drives one whiteboard: tool buttons, a floating window of shapes, weights and colours, a
// bubble that asks for a second click before the page is cleared, and Alt+Shift hot keys while it is visible.
// It answers the board's host callback with the tool, weight, colour and font. Main thread.

#include <QColor>
#include <QPointer>
#include <QWidget>

#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_callback.h"

class CZuzRootWindowWidget;
class CZuzWBoardCtrl;
class QAbstractButton;

enum InvoktionCommand : int {
  InvoktionCommand_Mouse = 1,
  InvoktionCommand_Pen = 2,
  InvoktionCommand_Circle = 3,
  InvoktionCommand_Rect = 4,
  InvoktionCommand_Arrow = 5,
  InvoktionCommand_Text = 6,
  InvoktionCommand_Eraser = 7,
  InvoktionCommand_Undo = 8,
  InvoktionCommand_Clear = 9,
};

class CZuzWboardCtrlToolBarCtrlFlatVersion : public QWidget, public IZuzWboardCallback {
  Q_OBJECT
  Q_INTERFACES(IZuzWboardCallback)

 public:
  CZuzWboardCtrlToolBarCtrlFlatVersion(QWidget* parent, int contextId);
  ~CZuzWboardCtrlToolBarCtrlFlatVersion() override;

  unsigned GetToolType(unsigned* toolId) override;
  void GetToolWeightAndColor(double* weight, QColor* color) override;
  void SwitchTool(unsigned toolId) override;
  void OpenWhiteBoard(bool open) override;
  QString GetTextFont() override { return m_strTextFont; }

  void AttachWhiteBoard(CZuzWBoardCtrl* board);
  void DetachWhiteBoard(CZuzWBoardCtrl* board);
  bool SetCurSelElement(unsigned elementId, unsigned subType);
  int GetCurElementID() const { return m_nCurElementID; }
  int GetCurSelElement() const { return m_nCurElementID; }
  int GetCurElementSubID() const { return m_nCurElementSubID; }
  void ClearAll();
  void InternalWboardNotice(unsigned op, unsigned elementId, unsigned subId);
  void ShowTextModeBtn(bool show);
  void SetFixedTextWeight(unsigned weight) { m_nFixedTextWeight = weight; }
  void SetFixedTextFont(const QString& family) { m_strTextFont = family; }
  void SetHotKeyEnable(bool enable) { m_bHotKeyEnable = enable; }
  void InvokeFunctionByCommand(InvoktionCommand command);
  void ClearContentWhenExitWhiteBoard(bool clear);

 signals:
  void OnUserClickToolClearBtn();
  void OnUserClickToolTextBtn();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private slots:
  void OnSeledtedPenModeBtnChanged(QAbstractButton* button);
  void OnMouseBtnClicked(bool checked);
  void OnPenModeBtnSel(bool checked);
  void OnTextModeBtnSel(bool checked);
  void OnPenShapePickerSel(bool checked);
  void OnEraserModeBtnSel(bool checked);
  void OnClearBtnClicked();
  void OnWBRevocationBtnClicked();
  void OnToolsProperty_ShapesClicked(QAbstractButton* button);
  void OnToolsProperty_ColorsClicked(QAbstractButton* button);
  void OnToolsProperty_WeightsClicked(QAbstractButton* button);

 private:
  void SetupUi(int contextId);
  void SetupPropertyWindow(int contextId);
  void Select(int elementId, int subType = 0);
  void UpdateButtonsState();
  void ShowToolsPropertyFloatWin(bool withShapes);
  void OnClearBtnTimeout();
  void OnBlackBoardModeToggled(bool checked);
  void ShowBlackBoardTip();
  bool HotKeysActive() const;

  QPointer<CZuzWBoardCtrl> m_pBoard;
  QPointer<QAbstractButton> m_ptrMouseModeBtn;
  QPointer<QAbstractButton> m_ptrShapePicker;
  QPointer<QAbstractButton> m_ptrPenModeBtn;
  QPointer<QAbstractButton> m_ptrTextModeBtn;
  QPointer<QAbstractButton> m_ptrEraserModeBtn;
  QPointer<QAbstractButton> m_ptrClearBtn;
  QPointer<QAbstractButton> m_ptrWBRevocationBtn;
  QPointer<QAbstractButton> m_ptrWBBlackBoareModeBtn;
  QPointer<QWidget> m_ptrCloseTipsFloatingWnd;
  QPointer<CZuzRootWindowWidget> m_ptrToolsProptyFloatingWnd;
  QPointer<QWidget> m_ptrToolsPropty_WeightAndColorBtnsParent;
  QPointer<QWidget> m_ptrToolsPropty_ShapeBtnsParent;
  int m_nLastShapeElementID = Zuz::ZuzWboard::TEID_Rect_Pen;
  int m_nCurElementID = Zuz::ZuzWboard::TEID_Nothing;
  int m_nPenWeight = 0;
  int m_nClearTimeoutCount = 0;
  QRgb m_clrPen = 0;
  int m_nCurElementSubID = 0;
  unsigned m_nFixedTextWeight = 0;
  int m_nLastShapeSubID = 0;
  QString m_strTextFont;
  bool m_bHotKeyEnable = true;
  QColor m_clrSavedWboardBkg;
};
