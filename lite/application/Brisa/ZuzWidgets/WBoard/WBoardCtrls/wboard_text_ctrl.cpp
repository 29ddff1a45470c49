/*
 * Edits the text of one whiteboard element in a child widget that keeps its own size fitted to its
 * document. A content change fires contentsChanged and ends in ResizeToFitTextContent, which sizes
 * the box, moves it back inside the parent and lowers the text height where the parent is too
 * small. m_dTextHeight is the shared state: the setter and the wheel clamp it, ApplyPixelSize
 * turns it into a font, and only then does the fit measure the document. A left press near a
 * corner drags the box, while other presses go on to QTextEdit.
 */
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_text_ctrl.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/framework/edubase/edudebug/check.h"

namespace {

constexpr int kMargin = 10;
// Corners this close to an edge drag the box instead of placing the cursor.
constexpr int kCornerSize = 10;
constexpr double kWheelStep = 2;

int Round(double v) { return static_cast<int>(std::floor(v + 0.5)); }

}  // namespace

CWBoardTextCtrl::CWBoardTextCtrl(QWidget* parent) : QTextEdit(parent) {
  setStyleSheet("border:1px dotted black; background:transparent;");
  setFixedSize(2, 10);
  setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setLineWrapMode(QTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setAcceptRichText(false);
  ZUZ_CHECK_AS(AssertCheck,
               connect(document(), &QTextDocument::contentsChanged, this, &CWBoardTextCtrl::ResizeToFitTextContent),
               "connection");
}

double CWBoardTextCtrl::ClampedHeight(double height) const {
  // The inner max keeps the upper bound from dropping below 1.0, which std::clamp does not allow,
  // when the parent has no height yet.
  const int ceiling = parentWidget() ? std::max(1, parentWidget()->height()) : 1 << 14;
  return std::clamp(height, 1.0, double(ceiling));
}

void CWBoardTextCtrl::ApplyPixelSize() {
  QFont f = font();
  // The height keeps its fraction while the font gets whole pixels: 23.7 is drawn at 23. Qt
  // accepts only pixel sizes above 0.
  f.setPixelSize(std::max(1, static_cast<int>(m_dTextHeight)));
  setFont(f);
  document()->setDefaultFont(f);
}

bool CWBoardTextCtrl::SetTextHeight(double height) {
  m_dTextHeight = ClampedHeight(height);
  ApplyPixelSize();
  ResizeToFitTextContent();
  return true;
}

void CWBoardTextCtrl::SetTextColor(const QColor& color) {
  QPalette palette = this->palette();
  palette.setBrush(QPalette::All, QPalette::Text, QBrush(color));
  setPalette(palette);
}

void CWBoardTextCtrl::ResizeToFitTextContent() {
  QTextDocument* doc = document();
  if (!doc) return;
  doc->adjustSize();
  const QMargins margins = contentsMargins();
  const int w = Round(doc->size().width()) + margins.left() + margins.right();
  const int h = Round(doc->size().height()) + margins.top() + margins.bottom();
  const QSize parent = parentWidget() ? parentWidget()->size() : QSize(0, 0);
  QPoint pos = this->pos();
  int width = w, height = h;
  bool tooBig = false;
  // With a parent 800 wide and the box at x 700, a text needing 150 has only 100 left and moves to
  // x 650. One needing 900 goes to x 0, is cut to 800 and counts as too big.
  if (parent.width() - pos.x() < w) {
    if (parent.width() < w) {
      pos.setX(0);
      width = parent.width();
      tooBig = true;
    } else {
      pos.setX(parent.width() - w);
    }
  }
  if (parent.height() - pos.y() < h) {
    if (parent.height() < h) {
      pos.setY(0);
      height = parent.height();
      tooBig = true;
    } else {
      pos.setY(parent.height() - h);
    }
  }
  if (width != this->width()) setFixedWidth(width);
  if (height != this->height()) setFixedHeight(height);
  move(pos);
  // SetTextHeight runs this fit again, one pixel smaller each time, until the text fits or its
  // height is below 2, which ends the recursion.
  if (tooBig && m_dTextHeight >= 2) SetTextHeight(m_dTextHeight - 1);
}

void CWBoardTextCtrl::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta != 0) {
    m_dTextHeight = ClampedHeight(m_dTextHeight + (delta > 0 ? kWheelStep : -kWheelStep));
    ApplyPixelSize();
    ResizeToFitTextContent();
  }
  event->accept();
}

void CWBoardTextCtrl::mousePressEvent(QMouseEvent* event) {
  const QPoint local(Round(event->localPos().x()), Round(event->localPos().y()));
  // At a width of 100 this holds for x up to 9 and from 91 on. Both axes must match, so a press on
  // the middle of an edge still places the cursor.
  const bool nearX = local.x() < kCornerSize || width() - local.x() <= kCornerSize - 1;
  const bool nearY = local.y() < kCornerSize || height() - local.y() <= kCornerSize - 1;
  if (event->button() == Qt::LeftButton && nearX && nearY) {
    m_bDragging = true;
    m_ptDragStart = QPoint(Round(event->screenPos().x()), Round(event->screenPos().y()));
    event->accept();
    return;
  }
  Zuz::UIUtil::SetWidgetRootWinFocus(this);
  QTextEdit::mousePressEvent(event);
}

void CWBoardTextCtrl::mouseMoveEvent(QMouseEvent* event) {
  if (!m_bDragging) return QTextEdit::mouseMoveEvent(event);
  const QPoint now(Round(event->screenPos().x()), Round(event->screenPos().y()));
  // Screen coordinates are needed because the box moves under the mouse, which would shift local
  // ones. Advancing the start afterwards makes each event add just its own step.
  move(pos() + now - m_ptDragStart);
  m_ptDragStart = now;
  event->accept();
}

void CWBoardTextCtrl::mouseReleaseEvent(QMouseEvent* event) {
  if (!m_bDragging) return QTextEdit::mouseReleaseEvent(event);
  m_bDragging = false;
  event->accept();
}
