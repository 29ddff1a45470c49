/*
 * Drives a whiteboard from a strip of tool buttons, a popup for shape, colour and width, and hot
 * keys that work across the application. Buttons, keys and commands that choose a tool meet in
 * Select, which stores the element and sub-type, passes them to the board, opens or closes it and
 * refreshes the buttons. Colour and width are only stored, to be read through
 * GetToolWeightAndColor. The constructor builds the widgets and looks them up by object name; a
 * button that was not found stays null, which is why the handlers test their pointers.
 */
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardToolbar/zuz_wboard_toolbar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>

#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/tips/bubble_tips.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/settings/settings.h"

using namespace Zuz::ZuzWboard;

namespace {

constexpr char kStripDescription[] = ":/res/ui/controls/ZuzWboardToolbarFloatWnd.ui";
constexpr char kPickerDescription[] = ":/res/ui/controls/ZuzWboardToolbarPickerSubFloatWnd.ui";
constexpr char kClearTipsDescription[] = ":/res/ui/controls/ZuzWboardToolbarCloseTipsFloatWnd.ui";
constexpr char kState[] = "state";
constexpr char kPushWhenOn[] = "PushBackgroundWhenStateOn";
constexpr char kClickGap[] = "BtnTwiceClickMinElepseTimeMs";
// A second click on the clear button counts as the confirmation while this time runs.
constexpr int kClearConfirmMs = 2000;
constexpr int kBlackBoardTipDelayMs = 3000;
constexpr int kBlackBoardTipMs = 10000;
constexpr int kPropertyWindowGap = 5;
const QColor kBlackBoard(40, 65, 55, 255);
// Index of the colour digits and of the weight digit in the button names.
constexpr int kColourDigitsAt = 13;
// In "Zuz_WB_Weight_pen_width_2_Button" the character at 24 is the 2. One digit is read, so
// weights run from 0 to 9.
constexpr int kWeightDigitAt = 24;
// Stroke widths are this fraction of the drawing width per weight step, text sizes this.
constexpr double kPenWeightPerStep = 0.3 / 480;
// For weight 2 the text size is 2 * 0.006 = 0.012 and the stroke width 2 * 0.000625 = 0.00125.
constexpr double kTextWeightPerStep = 0.6 / 100;

// The shape picker's "state": which icon it shows.
enum ShapeIcon : int { kLine = 0, kDashed = 1, kArrow = 2, kTriangle = 3, kCircle = 4, kRectangle = 5 };

// Ties a button of the popup, by its object name, to what it selects. The sub-type has a meaning
// only together with its element: 1 is the plain line under TEID_Arrow_Pen and the triangle under
// TEID_Rect_Pen. UpdateButtonsState turns the same pairs into icons, so a new row here needs a
// case there.
struct ShapeButton {
  const char* name;
  int element;
  int subType;
};
constexpr ShapeButton kShapeButtons[] = {
    {"Zuz_WB_Rect_shape_line_Button", TEID_Arrow_Pen, 1},   {"Zuz_WB_Rect_shape_vline_Button", TEID_Arrow_Pen, 2},
    {"Zuz_WB_Rect_shape_arrow_Button", TEID_Arrow_Pen, 0},  {"Zuz_WB_Rect_shape_trangle_Button", TEID_Rect_Pen, 1},
    {"Zuz_WB_Rect_shape_circle_Button", TEID_Round_Pen, 0}, {"Zuz_WB_Rect_shape_rect_Button", TEID_Rect_Pen, 0},
};

// Qt does not apply style sheet rules that select on a dynamic property again when the property
// changes. Unpolishing and polishing makes the new "state" show.
void Repolish(QWidget* widget) {
  if (!widget || !ZUZ_CHECK_AS(AssertCheck, widget->style(), "m_ptrShapePicker->style()")) return;
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
  widget->update();
}

// Puts the buttons below `parent` into one exclusive group owned by `owner` and checks the one
// named `checked`. setChecked emits no buttonClicked, so the caller must store the matching start
// value itself.
QButtonGroup* GroupOf(QObject* owner, QWidget* parent, const char* checked, bool pushWhenOn) {
  auto* group = new QButtonGroup(owner);
  group->setExclusive(true);
  Zuz::UIUtil::ForEachButtonInParent(parent, [&](QAbstractButton* button) {
    group->addButton(button);
    if (button->objectName() == checked) button->setChecked(true);
    if (pushWhenOn) button->setProperty(kPushWhenOn, true);
  });
  return group;
}

}  // namespace

CZuzWboardCtrlToolBarCtrlFlatVersion::CZuzWboardCtrlToolBarCtrlFlatVersion(QWidget* parent, int contextId)
    : QWidget(parent) {
  SetupUi(contextId);
  // A filter on the application sees key presses for its widgets wherever the focus is, so the hot
  // keys do not need the focus on the toolbar.
  qApp->installEventFilter(this);
}

CZuzWboardCtrlToolBarCtrlFlatVersion::~CZuzWboardCtrlToolBarCtrlFlatVersion() {
  // The board may live on, so it must not keep a pointer to this widget as its host.
  if (m_pBoard) m_pBoard->SetHost(nullptr);
  if (m_ptrCloseTipsFloatingWnd) {
    m_ptrCloseTipsFloatingWnd->close();
    // The bubble was created without a parent, so Qt would not delete it together with the
    // toolbar.
    delete m_ptrCloseTipsFloatingWnd.data();
  }
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::SetupUi(int contextId) {
  setObjectName("ZuzWboardToolbarFloatWnd");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  QWidget* strip = nullptr;
  // Without the strip there are no buttons to wire, so the popup and the bubble are not built
  // either.
  if (!Zuz::Core::CreateGFObjectInContext(contextId, kStripDescription, &strip, this) || !strip)
    return ZUZ_REPORT(AssertCheck, "pRoot");
  strip->show();
  layout->addWidget(strip);

  const auto find = [this](const char* name) { return findChild<QAbstractButton*>(name); };
  m_ptrMouseModeBtn = find("Zuz_WB_MouseModeBtn");
  m_ptrShapePicker = find("Zuz_WB_ShapePicker");
  m_ptrPenModeBtn = find("Zuz_WB_PenModeBtn");
  m_ptrTextModeBtn = find("Zuz_WB_TextModeBtn");
  m_ptrEraserModeBtn = find("Zuz_WB_EraserModeBtn");
  m_ptrClearBtn = find("Zuz_WB_ClearBtn");
  m_ptrWBRevocationBtn = find("Zuz_WB_WBRevocationBtn");
  m_ptrWBBlackBoareModeBtn = find("Zuz_WB_BlackBoardModeBtn");
  if (m_ptrClearBtn) {
    // State 0 waits for a first click and 1 for the confirming one. OnClearBtnClicked and
    // OnClearBtnTimeout move between them.
    m_ptrClearBtn->setProperty(kState, 0);
    m_ptrClearBtn->setProperty(kClickGap, 0);
  }
  if (m_ptrWBRevocationBtn) m_ptrWBRevocationBtn->setProperty(kClickGap, 10);
  if (m_ptrWBBlackBoareModeBtn) m_ptrWBBlackBoareModeBtn->setProperty(kPushWhenOn, true);
  const bool zuz = Zuz::Core::IsAppForZuz();
  // The five tool buttons get this property only in this kind of application, the black board
  // button above in each.
  if (zuz)
    for (QAbstractButton* button : {m_ptrMouseModeBtn.data(), m_ptrPenModeBtn.data(), m_ptrShapePicker.data(),
                                    m_ptrTextModeBtn.data(), m_ptrEraserModeBtn.data()})
      if (button) button->setProperty(kPushWhenOn, true);

  if (ZUZ_CHECK_POINTER(m_ptrWBBlackBoareModeBtn)) {
    BaseLib::Base::PostDelayInMainThread(m_ptrWBBlackBoareModeBtn, kBlackBoardTipDelayMs,
                                         [this] { ShowBlackBoardTip(); });
    // toggled also fires when code changes the check state, which clicked would not, so the
    // board's background follows the button either way.
    ZUZ_CHECK_AS(AssertCheck,
                 connect(m_ptrWBBlackBoareModeBtn, &QAbstractButton::toggled, this,
                         &CZuzWboardCtrlToolBarCtrlFlatVersion::OnBlackBoardModeToggled),
                 "connection");
  }

  // Checking one tool unchecks the others. The black board, undo and clear buttons stay outside
  // the group because they act beside the current tool and must not replace it.
  auto* tools = new QButtonGroup(this);
  tools->setExclusive(true);
  for (QAbstractButton* button : {m_ptrMouseModeBtn.data(), m_ptrPenModeBtn.data(), m_ptrShapePicker.data()})
    if (button) tools->addButton(button);
  if (m_ptrShapePicker) {
    // The first icon matches the rectangle button that SetupPropertyWindow checks in the popup.
    m_ptrShapePicker->setProperty(kState, kRectangle);
    Repolish(m_ptrShapePicker);
  }
  for (QAbstractButton* button : {m_ptrTextModeBtn.data(), m_ptrEraserModeBtn.data()})
    if (button) tools->addButton(button);
  // buttonClicked comes only from real clicks, so the setChecked calls in UpdateButtonsState do
  // not lead back into Select.
  connect(tools, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
          &CZuzWboardCtrlToolBarCtrlFlatVersion::OnSeledtedPenModeBtnChanged);
  if (m_ptrWBRevocationBtn)
    ZUZ_CHECK_AS(AssertCheck,
                 connect(m_ptrWBRevocationBtn, &QAbstractButton::clicked, this,
                         &CZuzWboardCtrlToolBarCtrlFlatVersion::OnWBRevocationBtnClicked),
                 "connection");
  if (m_ptrClearBtn)
    ZUZ_CHECK_AS(AssertCheck,
                 connect(m_ptrClearBtn, &QAbstractButton::clicked, this,
                         &CZuzWboardCtrlToolBarCtrlFlatVersion::OnClearBtnClicked),
                 "connection");

  SetupPropertyWindow(contextId);

  QWidget* bubble = nullptr;
  if (Zuz::Core::CreateGFObjectInContext(contextId, kClearTipsDescription, &bubble, nullptr) && bubble) {
    m_ptrCloseTipsFloatingWnd = bubble;
    bubble->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    bubble->setAttribute(Qt::WA_TranslucentBackground);
    Zuz::UIUtil::SetNativeWindowTopMost(bubble, true);
    bubble->show();
    bubble->hide();
  }
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::SetupPropertyWindow(int contextId) {
  QWidget* window = nullptr;
  if (!Zuz::Core::CreateGFObjectInContext(contextId, kPickerDescription, &window, this) || !window) return;
  m_ptrToolsProptyFloatingWnd = qobject_cast<CZuzRootWindowWidget*>(window);
  if (!ZUZ_CHECK_POINTER(m_ptrToolsProptyFloatingWnd)) return;
  CZuzRootWindowWidget* popup = m_ptrToolsProptyFloatingWnd;
  popup->setAttribute(Qt::WA_ShowWithoutActivating);
  // The flags are set before the topmost call because changing them can recreate the native
  // window.
  popup->setWindowFlags(Qt::Tool | Qt::BypassWindowManagerHint | Qt::FramelessWindowHint);
  Zuz::UIUtil::SetNativeWindowTopMost(popup, true);
  popup->SetAutoHidePopup(true);
  popup->SetHideOnClose(true);
  popup->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NoTitle);
  popup->hide();

  m_ptrToolsPropty_ShapeBtnsParent = popup->findChild<QWidget*>("Zuz_WB_ShapePickers");
  m_ptrToolsPropty_WeightAndColorBtnsParent = popup->findChild<QWidget*>("Zuz_WB_WeightAndColorPickerParent");
  const bool zuz = Zuz::Core::IsAppForZuz();
  connect(GroupOf(this, m_ptrToolsPropty_ShapeBtnsParent, "Zuz_WB_Rect_shape_rect_Button", zuz),
          qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
          &CZuzWboardCtrlToolBarCtrlFlatVersion::OnToolsProperty_ShapesClicked);
  // Set by hand to match the button checked below, since checking it in GroupOf does not reach the
  // colour handler. The weight further down follows the same rule.
  m_clrPen = 0xFF0000;
  connect(GroupOf(this, popup->findChild<QWidget*>("Zuz_WB_ColorPickerParent"), "Zuz_WB_Color_FF0000_Button", false),
          qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
          &CZuzWboardCtrlToolBarCtrlFlatVersion::OnToolsProperty_ColorsClicked);
  m_nPenWeight = 2;
  connect(
      GroupOf(this, popup->findChild<QWidget*>("Zuz_WB_WeightPickerParent"), "Zuz_WB_Weight_pen_width_2_Button", true),
      qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
      &CZuzWboardCtrlToolBarCtrlFlatVersion::OnToolsProperty_WeightsClicked);
}

unsigned CZuzWboardCtrlToolBarCtrlFlatVersion::GetToolType(unsigned* toolId) {
  if (toolId) *toolId = static_cast<unsigned>(m_nCurElementID);
  return static_cast<unsigned>(m_nCurElementID);
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::GetToolWeightAndColor(double* weight, QColor* color) {
  if (weight) {
    // Text takes its fixed weight when that is not zero and shares the pen's weight otherwise. The
    // two branches differ in scale as well, so the same weight gives a far larger fraction for
    // text than for strokes.
    if (m_nCurElementID == TEID_Text)
      *weight = (m_nFixedTextWeight != 0 ? m_nFixedTextWeight : m_nPenWeight) * kTextWeightPerStep;
    else
      *weight = m_nPenWeight * kPenWeightPerStep;
  }
  // The stored colour is six hex digits without alpha, and the result is opaque: FF0000 gives
  // solid red.
  if (color) *color = QColor::fromRgb(m_clrPen | 0xFF000000);
}

// Records the tool and refreshes the buttons only. Unlike Select it neither tells the board nor
// opens or closes it, and the sub-type stays as it was.
void CZuzWboardCtrlToolBarCtrlFlatVersion::SwitchTool(unsigned toolId) {
  m_nCurElementID = static_cast<int>(toolId);
  UpdateButtonsState();
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::OpenWhiteBoard(bool open) {
  if (!ZUZ_CHECK_POINTER(m_pBoard)) return UpdateButtonsState();
  // Closing first takes the tool away from the board, then closes it, and the toolbar falls back
  // to the mouse. Opening sends no tool, so callers pass it to the board beforehand, as Select and
  // AttachWhiteBoard do.
  if (!open) {
    m_pBoard->DoOperator(0, TEID_Nothing, m_nCurElementSubID);
    m_nCurElementID = TEID_Nothing;
  }
  m_pBoard->OpenWBoard(open);
  UpdateButtonsState();
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::AttachWhiteBoard(CZuzWBoardCtrl* board) {
  m_pBoard = board;
  if (!board) return;
  // The new board gets the tool chosen earlier before it is opened, and stays as it is when no
  // tool is chosen. The host is set last, after the tool and the open state have been passed on.
  board->DoOperator(0, m_nCurElementID, m_nCurElementSubID);
  if (m_nCurElementID != TEID_Nothing) OpenWhiteBoard(true);
  UpdateButtonsState();
  board->SetHost(this);
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::DetachWhiteBoard(CZuzWBoardCtrl* board) {
  // A board other than the current one is ignored, so a late detach does not disturb the board
  // attached since.
  if (board && board == m_pBoard) board->SetHost(nullptr);
}

bool CZuzWboardCtrlToolBarCtrlFlatVersion::SetCurSelElement(unsigned elementId, unsigned subType) {
  Select(static_cast<int>(elementId), static_cast<int>(subType));
  return true;
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::ClearAll() {
  // Clears at once, without the confirming click that the clear button asks for.
  if (m_pBoard) m_pBoard->ClearWhiteBoard();
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::InternalWboardNotice(unsigned op, unsigned elementId, unsigned subId) {
  // Passes the request on without changing the toolbar's own element, so the buttons keep their
  // state.
  if (m_pBoard) m_pBoard->DoOperator(op, elementId, subId);
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::ShowTextModeBtn(bool show) {
  if (ZUZ_CHECK_POINTER(m_ptrTextModeBtn)) m_ptrTextModeBtn->setVisible(show);
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::ClearContentWhenExitWhiteBoard(bool) {
  ZUZ_REPORT(AssertCheck, "ClearContentWhenExitWhiteBoard");
}

// The fields are set first because OpenWhiteBoard and UpdateButtonsState read them. Any element
// opens the board, while TEID_Nothing closes it: Select(TEID_Nothing) leaves the mouse button
// checked and the board without a tool. With no board attached, the choice is still stored and
// AttachWhiteBoard hands it over later.
void CZuzWboardCtrlToolBarCtrlFlatVersion::Select(int elementId, int subType) {
  m_nCurElementID = elementId;
  m_nCurElementSubID = subType;
  if (m_pBoard) m_pBoard->DoOperator(0, elementId, subType);
  OpenWhiteBoard(elementId != TEID_Nothing);
  UpdateButtonsState();
}

// Derives every tool button's check from m_nCurElementID, so it can be called after any change,
// however often. The rectangle, round and arrow elements share the shape picker, whose icon also
// depends on the sub-type.
void CZuzWboardCtrlToolBarCtrlFlatVersion::UpdateButtonsState() {
  const struct {
    QAbstractButton* button;
    const char* name;
    bool checked;
  } buttons[] = {
      {m_ptrMouseModeBtn, "m_ptrMouseModeBtn", m_nCurElementID == TEID_Nothing},
      {m_ptrPenModeBtn, "m_ptrPenModeBtn", m_nCurElementID == TEID_Draw_Pen},
      {m_ptrTextModeBtn, "m_ptrTextModeBtn", m_nCurElementID == TEID_Text},
      {m_ptrEraserModeBtn, "m_ptrEraserModeBtn", m_nCurElementID == TEID_Eraser},
      {m_ptrShapePicker, "m_ptrShapePicker",
       m_nCurElementID == TEID_Rect_Pen || m_nCurElementID == TEID_Round_Pen || m_nCurElementID == TEID_Arrow_Pen},
  };
  // A missing button is reported and the rest are still set. In an exclusive group Qt ignores
  // unchecking the checked button, so the old one goes off when the new one is checked.
  for (const auto& entry : buttons)
    if (ZUZ_CHECK_AS(AssertCheck, entry.button, entry.name)) entry.button->setChecked(entry.checked);
  if (!m_ptrShapePicker) return;
  switch (m_nCurElementID) {
    case TEID_Arrow_Pen:
      // Sub-type 1 shows the plain line and 2 the dashed one, while 0 and the rest show the arrow.
      m_ptrShapePicker->setProperty(kState, m_nCurElementSubID == 1   ? kLine
                                            : m_nCurElementSubID == 2 ? kDashed
                                                                      : kArrow);
      break;
    case TEID_Round_Pen:
      m_ptrShapePicker->setProperty(kState, kCircle);
      break;
    case TEID_Rect_Pen:
      m_ptrShapePicker->setProperty(kState, m_nCurElementSubID == 1 ? kTriangle : kRectangle);
      break;
    // Other tools leave the state alone, so the picker keeps showing the shape chosen last.
    default:
      break;
  }
  Repolish(m_ptrShapePicker);
  update();
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::OnSeledtedPenModeBtnChanged(QAbstractButton* button) {
  if (!ZUZ_CHECK_POINTER(button)) return;
  if (button == m_ptrMouseModeBtn) return OnMouseBtnClicked(true);
  if (button == m_ptrPenModeBtn) return OnPenModeBtnSel(true);
  if (button == m_ptrShapePicker) return OnPenShapePickerSel(true);
  if (button == m_ptrTextModeBtn) return OnTextModeBtnSel(true);
  if (button == m_ptrEraserModeBtn) return OnEraserModeBtnSel(true);
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::OnMouseBtnClicked(bool) { Select(TEID_Nothing); }

void CZuzWboardCtrlToolBarCtrlFlatVersion::OnPenModeBtnSel(bool) {
  Select(TEID_Draw_Pen);
  ShowToolsPropertyFloatWin(false);
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::OnTextModeBtnSel(bool) {
  // The tool is selected before the signal goes out, so whoever receives it finds the text tool
  // already active.
  Select(TEID_Text);
  emit OnUserClickToolTextBtn();
  ShowToolsPropertyFloatWin(false);
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::OnEraserModeBtnSel(bool) { Select(TEID_Eraser); }

void CZuzWboardCtrlToolBarCtrlFlatVersion::OnPenShapePickerSel(bool) {
  if (m_ptrShapePicker) ZUZ_ASSERT(m_ptrShapePicker->property(kState).toInt() <= kRectangle);
  // Returns to the shape picked last instead of a fixed one. The tool is active at once, and the
  // popup then only serves to change it.
  Select(m_nLastShapeElementID, m_nLastShapeSubID);
  ShowToolsPropertyFloatWin(true);
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::OnToolsProperty_ShapesClicked(QAbstractButton* button) {
  if (!ZUZ_CHECK_POINTER(button)) return;
  bool known = false;
  for (const ShapeButton& shape : kShapeButtons) {
    if (button->objectName() != shape.name) continue;
    m_nLastShapeElementID = shape.element;
    m_nLastShapeSubID = shape.subType;
    known = true;
  }
  // A button missing from the table is reported, and the shape chosen before is selected again.
  ZUZ_CHECK_AS(AssertCheck, known, "shape button");
  Select(m_nLastShapeElementID, m_nLastShapeSubID);
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::OnToolsProperty_ColorsClicked(QAbstractButton* button) {
  if (!ZUZ_CHECK_POINTER(button)) return;
  // "Zuz_WB_Color_FF0000_Button" gives the six characters from 13 on, FF0000, read as 0xFF0000. A
  // name that does not parse gives 0, which is black. The board is not told; the value waits for
  // GetToolWeightAndColor.
  m_clrPen = button->objectName().mid(kColourDigitsAt, 6).toUInt(nullptr, 16);
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::OnToolsProperty_WeightsClicked(QAbstractButton* button) {
  if (!ZUZ_CHECK_POINTER(button)) return;
  // Digits are taken from the name as for colours, and a character that is no digit gives weight
  // 0.
  m_nPenWeight = button->objectName().mid(kWeightDigitAt, 1).toInt();
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::ShowToolsPropertyFloatWin(bool withShapes) {
  CZuzRootWindowWidget* window = m_ptrToolsProptyFloatingWnd;
  if (!ZUZ_CHECK_POINTER(window) || !ZUZ_CHECK_POINTER(m_ptrMouseModeBtn) ||
      !ZUZ_CHECK_POINTER(m_ptrToolsPropty_WeightAndColorBtnsParent))
    return;
  QWidget* shapes = window->findChild<QWidget*>("Zuz_WB_ShapePickerParent");
  if (shapes) shapes->setVisible(withShapes);
  // The window has a fixed height, so it must be summed from the parts shown. Otherwise hiding the
  // shapes would leave their space empty.
  const int height =
      m_ptrToolsPropty_WeightAndColorBtnsParent->minimumHeight() + (withShapes && shapes ? shapes->minimumHeight() : 0);
  window->setFixedHeight(height);
  // Every tool opens the popup at the mouse button, so it does not jump about when the tool
  // changes.
  const QPoint anchor = m_ptrMouseModeBtn->mapToGlobal(QPoint(0, 0));
  QPoint at = anchor;
  if (QScreen* screen = m_ptrMouseModeBtn->screen()) {
    const QRect available = screen->availableGeometry();
    const int buttonHeight = m_ptrMouseModeBtn->height();
    // With the button at y 1000, 40 high, a popup 100 high and the screen ending at 1079, 1140 is
    // too low, so it opens above at 1000 - 100 - 5 = 895. With the button at y 500 it opens below,
    // at 545.
    at.setY(anchor.y() + buttonHeight + height > available.bottom() ? anchor.y() - height - kPropertyWindowGap
                                                                    : anchor.y() + buttonHeight + kPropertyWindowGap);
    // A popup 200 wide at x 1800 would pass a right edge of 1919 and is moved to 1719.
    if (anchor.x() + window->width() > available.right()) at.setX(available.right() - window->width());
  }
  window->move(at);
  window->show();
  window->setFocus();
  window->raise();
}

// Clearing takes two clicks: the first shows the bubble and starts a timer, the second clears the
// board. When the timer runs out first, OnClearBtnTimeout takes the button back to the start.
void CZuzWboardCtrlToolBarCtrlFlatVersion::OnClearBtnClicked() {
  if (!ZUZ_CHECK_POINTER(m_ptrClearBtn) || !ZUZ_CHECK_POINTER(m_ptrCloseTipsFloatingWnd)) return;
  QWidget* bubble = m_ptrCloseTipsFloatingWnd;
  switch (m_ptrClearBtn->property(kState).toInt()) {
    case 0: {
      m_ptrClearBtn->setProperty(kState, 1);
      QWidget* parent = m_ptrClearBtn->parentWidget();
      // pos() is relative to the parent, so the parent does the mapping to the screen.
      const QPoint global = parent ? parent->mapToGlobal(m_ptrClearBtn->pos()) : m_ptrClearBtn->pos();
      // Centres the bubble over the button: a button 40 wide at x 300 and a bubble 120 wide give
      // 300 + 20 - 60 = 260.
      bubble->move(global.x() + m_ptrClearBtn->width() / 2 - bubble->width() / 2, global.y() - bubble->height());
      bubble->show();
      // Counts the timers still running, since a confirming click does not stop the one already
      // started.
      ++m_nClearTimeoutCount;
      BaseLib::Base::PostDelayInMainThread(this, kClearConfirmMs, [this] { OnClearBtnTimeout(); });
      break;
    }
    case 1:
      if (ZUZ_CHECK_POINTER(m_pBoard)) m_pBoard->DoOperator(2, m_nCurElementID, 0);
      m_ptrClearBtn->setProperty(kState, 0);
      bubble->hide();
      emit OnUserClickToolClearBtn();
      break;
    default:
      ZUZ_REPORT(AssertCheck, "clear state");
  }
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::OnClearBtnTimeout() {
  if (!m_ptrClearBtn || !m_ptrCloseTipsFloatingWnd) return;
  // Only the last running timer may reset the button. Click at 0 s, confirm at 0.5 s and click
  // again at 1 s: the timer due at 2 s lowers the count from 2 to 1 and returns, and the one due
  // at 3 s resets. Without the count, the second bubble would vanish after one second.
  if (--m_nClearTimeoutCount > 0) return;
  m_ptrClearBtn->setProperty(kState, 0);
  m_ptrCloseTipsFloatingWnd->hide();
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::OnWBRevocationBtnClicked() {
  // Sent without an element and without touching the stored one, so the chosen tool stays in use.
  if (m_pBoard) m_pBoard->DoOperator(3, TEID_Nothing, 0);
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::OnBlackBoardModeToggled(bool checked) {
  if (!ZUZ_CHECK_POINTER(m_pBoard)) return;
  if (!checked) return m_pBoard->SetWboardFrmBkgClr(m_clrSavedWboardBkg);
  // The board's own colour is saved only while none is held, so the black board colour is not
  // taken for the one to go back to.
  if (!m_clrSavedWboardBkg.isValid()) m_clrSavedWboardBkg = m_pBoard->GetWboardFrmBkgClr();
  // With the mouse chosen the board is closed, so the pen is selected first, which opens it.
  if (m_nCurElementID == TEID_Nothing) Select(TEID_Draw_Pen);
  m_pBoard->SetWboardFrmBkgClr(kBlackBoard);
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::ShowBlackBoardTip() {
  // This runs from the delayed call in SetupUi, so the button may be gone by then and is tested
  // again.
  if (!m_ptrWBBlackBoareModeBtn || !BaseLib::Base::IsNeedTipsUser("BlackBoareModeTips", 2, true)) return;
  Zuz::UIUtil::ShowBubbleTips(m_ptrWBBlackBoareModeBtn, tr("画板新增黑板模式，欢迎体验"),
                              Zuz::UIUtil::DefaultBubbleColor(), kBlackBoardTipMs, 16, true, true);
}

// Does the work of the buttons for callers that send commands, but without opening the popup or
// emitting the text signal. The shape commands name their element directly and do not change the
// shape remembered for the picker.
void CZuzWboardCtrlToolBarCtrlFlatVersion::InvokeFunctionByCommand(InvoktionCommand command) {
  switch (command) {
    case InvoktionCommand_Mouse:
      return Select(TEID_Nothing);
    case InvoktionCommand_Pen:
      return Select(TEID_Draw_Pen);
    case InvoktionCommand_Circle:
      return Select(TEID_Round_Pen);
    case InvoktionCommand_Rect:
      return Select(TEID_Rect_Pen);
    case InvoktionCommand_Arrow:
      return Select(TEID_Arrow_Pen);
    case InvoktionCommand_Text:
      return Select(TEID_Text);
    case InvoktionCommand_Eraser:
      return Select(TEID_Eraser);
    case InvoktionCommand_Undo:
      return OnWBRevocationBtnClicked();
    case InvoktionCommand_Clear:
      // Setting the state first sends OnClearBtnClicked straight to its confirmed branch, so the
      // command clears without showing the bubble.
      if (m_ptrClearBtn) m_ptrClearBtn->setProperty(kState, 1);
      return OnClearBtnClicked();
  }
}

bool CZuzWboardCtrlToolBarCtrlFlatVersion::HotKeysActive() const {
  // isVisible() does not cover a toolbar that is a window of its own and can show while its parent
  // is hidden, hence the second test.
  return m_bHotKeyEnable && isVisible() && (!parentWidget() || !parentWidget()->isHidden());
}

bool CZuzWboardCtrlToolBarCtrlFlatVersion::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::KeyPress) keyPressEvent(static_cast<QKeyEvent*>(event));
  // The event is never held back, so the focused widget still gets the key. Qt offers an
  // unaccepted press to parent widgets too, so one press can pass here more than once; choosing
  // the same tool again ends in the same state.
  return false;
}

void CZuzWboardCtrlToolBarCtrlFlatVersion::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers both = Qt::AltModifier | Qt::ShiftModifier;
  // Alt and Shift must both be down. The mask looks at these two alone, so a further modifier such
  // as Ctrl does not prevent a match.
  if ((event->modifiers() & both) != both || !HotKeysActive()) return;
  static const QMap<int, int> keys = {
      {Qt::Key_A, TEID_Nothing}, {Qt::Key_Q, TEID_Draw_Pen}, {Qt::Key_R, TEID_Rect_Pen}, {Qt::Key_E, TEID_Round_Pen},
      {Qt::Key_W, TEID_Text},    {Qt::Key_S, TEID_Eraser},   {Qt::Key_T, TEID_Arrow_Pen}};
  const auto found = keys.constFind(event->key());
  // Sub-type 0 is passed for every key: Alt+Shift+T gives the arrow and Alt+Shift+R the rectangle,
  // whatever shape was picked last. Alt+Shift+A chooses TEID_Nothing and so closes the board.
  if (found != keys.constEnd()) Select(*found, 0);
}
