/*
 * Arranges items around a centre in two passes: the first gives rows at the top and bottom the
 * full width, the second gives the side columns the height that is left. Running offsets make
 * items on the same edge stack inwards in the order of their addition. The layout owns its items
 * and deletes them at the end.
 */
#include "lite/application/eduwidgets/layouts/border_layout.h"

namespace {

// An item may refuse a size, so one that is aligned at its far edge is measured before it is placed.
QSize SizeTaken(QLayoutItem& item, QSize offered) {
  // Only the size matters here, so the old corner is kept; the caller moves the item afterwards.
  item.setGeometry({item.geometry().topLeft(), offered});
  return item.geometry().size();
}

}  // namespace

BorderLayout::BorderLayout(QWidget* parent, const QMargins& margins, int spacing) : QLayout(parent) {
  setContentsMargins(margins);
  setSpacing(spacing);
}

BorderLayout::BorderLayout(int spacing) { setSpacing(spacing); }

BorderLayout::~BorderLayout() {
  while (!list.isEmpty()) delete list.takeFirst().item;
}

void BorderLayout::addWidget(QWidget* widget, Position position) {
  // Makes the widget a child of the one that this layout manages, which a QWidgetItem does not do
  // by itself.
  addChildWidget(widget);
  add(new QWidgetItem(widget), position);
}

void BorderLayout::add(QLayoutItem* item, Position position) {
  list.append({item, position});
  invalidate();
}

// Heights add up over the rows and the centre, widths over the columns and the centre.
QSize BorderLayout::calculateSize(SizeType type) const {
  QSize total(-1, -1);
  for (const auto& [item, position] : list) {
    const QSize size = type == MinimumSize ? item->minimumSize() : item->sizeHint();
    if (position != West && position != East) total.rheight() += size.height();
    if (position != North && position != South) total.rwidth() += size.width();
  }
  return total;
}

void BorderLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  const int gap = spacing();
  int north = 0;
  int south = 0;
  for (const auto& [item, position] : list) {
    const QSize row(rect.width(), item->sizeHint().height());
    if (position == North) {
      item->setGeometry({QPoint(rect.x(), north), row});
      north += item->geometry().height() + gap;
    } else if (position == South) {
      const QSize size = SizeTaken(*item, row);
      // With a height of 300 from 0 and a gap of 6, a first row of 20 lands at 280 and a second at
      // 254.
      item->setGeometry({QPoint(rect.x(), rect.y() + rect.height() - south - size.height()), size});
      south += size.height() + gap;
    }
  }

  const int middleHeight = rect.height() - north - south;
  int west = 0;
  int east = 0;
  // Kept until the loop ends, because its width depends on the columns on both sides, even those
  // added later.
  QLayoutItem* center = nullptr;
  for (const auto& [item, position] : list) {
    const QSize column(item->sizeHint().width(), middleHeight);
    if (position == West) {
      item->setGeometry({QPoint(rect.x() + west, north), column});
      west += item->geometry().width() + gap;
    } else if (position == East) {
      const QSize size = SizeTaken(*item, column);
      item->setGeometry({QPoint(rect.x() + rect.width() - east - size.width(), north), size});
      east += size.width() + gap;
    } else if (position == Center) {
      center = item;
    }
  }
  if (center) center->setGeometry({west, north, rect.width() - east - west, middleHeight});
}
