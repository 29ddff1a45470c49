#pragma once

#include <QColor>
#include <QPixmap>

class QWidget;

namespace Zuz::UIUtil {

// Fills the square image with the code. A reader needs a light margin around it.
bool DrawQRCodeToImg(QImage& image, const QString& text, const QColor& modules, const QColor& background);
void SetWidgetBackground(QWidget* pWidget, const QColor& color);

namespace ZuzWidget {

QPixmap GenerateRoundPixmap(const QPixmap& source, int radius);
// A notification dot, owned by the parent and drawn by the application's style sheet.
QWidget* CreateRedPointToWidgetTopRight(QWidget* parent);
QWidget* CreateRedPointToWidgetPos(QWidget* parent, QPoint position);

}  // namespace ZuzWidget

}  // namespace Zuz::UIUtil
