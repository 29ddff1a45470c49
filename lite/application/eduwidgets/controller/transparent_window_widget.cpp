#include "lite/application/eduwidgets/controller/transparent_window_widget.h"

#include <QPainter>

void CZuzTransparentWindowWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setCompositionMode(QPainter::RasterOp_ClearDestination);
  painter.fillRect(geometry(), Qt::white);
}
