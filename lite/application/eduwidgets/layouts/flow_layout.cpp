/*
 * Flows items at their preferred size. The same routine measures and places, so the height
 * reported for a width and the real rows break at the same items. The layout owns its items.
 */
#include "lite/application/eduwidgets/layouts/flow_layout.h"

#include <QApplication>
#include <QWidget>

FlowLayout::FlowLayout(QWidget* parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpace(hSpacing), m_vSpace(vSpacing) {
  setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout() {
  while (!itemList.isEmpty()) delete itemList.takeFirst();
}

int FlowLayout::horizontalSpacing() const {
  return m_hSpace >= 0 ? m_hSpace : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayout::verticalSpacing() const {
  return m_vSpace >= 0 ? m_vSpace : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

// A layout set on a widget asks that widget's style, a nested one takes the spacing of the layout
// around it, and -1 means that neither gave an answer.
int FlowLayout::smartSpacing(QStyle::PixelMetric metric) const {
  if (const auto* widget = qobject_cast<QWidget*>(parent()))
    return widget->style()->pixelMetric(metric, nullptr, widget);
  const auto* layout = qobject_cast<QLayout*>(parent());
  return layout ? layout->spacing() : -1;
}

int FlowLayout::GapBeside(QLayoutItem& item, Qt::Orientation direction) const {
  const int gap = direction == Qt::Horizontal ? horizontalSpacing() : verticalSpacing();
  // A style may report -1 when its spacing depends on the kinds of control; the gap between two
  // push buttons then serves for all items.
  if (gap != -1) return gap;
  const QStyle* style = item.widget() ? item.widget()->style() : QApplication::style();
  return style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, direction);
}

QSize FlowLayout::minimumSize() const {
  QSize largest(-1, -1);
  for (const QLayoutItem* item : itemList) largest = largest.expandedTo(item->minimumSize());
  return largest.grownBy(contentsMargins());
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  doLayout(rect, true);
}

int FlowLayout::doLayout(const QRect& rect, bool moveItems) const {
  const QRect area = rect - contentsMargins();
  QPoint next = area.topLeft();
  int rowHeight = 0;
  for (QLayoutItem* item : itemList) {
    const QSize size = item->sizeHint();
    // The first item of a row stays there even if it is too wide, since a new row would not help.
    if (rowHeight > 0 && next.x() + size.width() > area.right()) {
      next = {area.x(), next.y() + rowHeight + GapBeside(*item, Qt::Vertical)};
      rowHeight = 0;
    }
    if (moveItems) item->setGeometry({next, size});
    next.rx() += size.width() + GapBeside(*item, Qt::Horizontal);
    rowHeight = std::max(rowHeight, size.height());
  }
  // Two rows of 20 with a gap of 6 and margins of 5 give 31 + 20 + 5 = 56.
  return next.y() + rowHeight - rect.y() + contentsMargins().bottom();
}
