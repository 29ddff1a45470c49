#pragma once

class QString;
class QWidget;

namespace Huxa {

// A new widget of one of this library's designer classes. Null for any other class, which the caller then makes itself.
QWidget* CreateZuzWidgets(const QString& className, QWidget* parent, const QString& objectName);

}  // namespace Huxa
