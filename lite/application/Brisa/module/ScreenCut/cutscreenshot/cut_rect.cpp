/*
 * Shows the selection's size as text on a translucent ground: onSizeChange sets the text and may
 * enlarge the label, onPostionChange places and shows it, and paintEvent stretches the one-colour
 * pixmap made in the constructor to the current size.
 */
#include "lite/application/Brisa/module/ScreenCut/cutscreenshot/cut_rect.h"

#include <QPainter>

#include "lite/application/Brisa/module/ScreenCut/cutscreenshot/cut_common_helper.h"
#include "lite/framework/edubase/edudebug/format.h"

namespace {

// On a desktop 1080 pixels high.
constexpr float kWidth = 95;
constexpr float kHeight = 20;
const QColor kBackground(8, 8, 8, 160);

}  // namespace

CutRect::CutRect(QWidget* parent) : QWidget(parent) {
  const float power = CutCommonHelper::getWindowHeightMultiplyingPower();
  setFixedSize(int(power * kWidth), int(power * kHeight));
  background_ = QSharedPointer<QPixmap>::create(size());
  background_->fill(kBackground);
  hide();
}

// The label grows to hold its text where the screen is too small for its usual size.
void CutRect::onSizeChange(int w, int h) {
  text_ = zuzSprintfSafeFmt("{} × {}", w, h);
  const QFontMetrics metrics = fontMetrics();
  const QSize needed(metrics.horizontalAdvance(text_) + 2 * metrics.averageCharWidth(), metrics.height());
  if (needed.width() > width() || needed.height() > height()) setFixedSize(size().expandedTo(needed));
  update();
}

void CutRect::onPostionChange(int x, int y) {
  if (y < 0) y = 0;
  // With a label 20 high, y = 21 puts it at 0, but y = 20 would give -1, so it goes to 20, inside
  // the frame, and is raised to stay visible there.
  int top = y - height() - 1;
  if (top < 0) {
    raise();
    top = y;
  }
  move(x < 0 ? 0 : x, top);
  show();
}

void CutRect::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(rect(), *background_);
  painter.setPen(Qt::white);
  painter.drawText(rect(), Qt::AlignCenter, text_);
}
