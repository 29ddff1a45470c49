#pragma once

#include <QString>

class QImage;
class QPalette;
class QStyle;
class QWidget;

// The look of every window. The application is under the default style; a window may choose another. Main thread.
namespace Zuz::Style {

enum ZuzStyleType : int { NativeStyle = 0, DefaultStyle = 1, DarkStyle = 2, BlueStyle = 3 };

// Each is made by the first call.
QStyle* GetDefaultStyle();
QStyle* GetDarkStyle();
QStyle* GetBlueStyle();

// The rules of all styles, those of the features included.
QString GetShareStyleSheet();

void SetupDefaultStylePalette(QPalette& palette);
void SetupDarkStylePalette(QPalette& palette);

// Replaces the widget's own style sheet. `forceUpdate` refreshes the children on a change to NativeStyle.
void SetupWidgetStyle(QWidget* widget, ZuzStyleType type, bool forceUpdate);
// Applies the rules again, as after a change of a property that they select by.
void ForceUpdateWidgetStyleSheet(QWidget* widget, bool recursive);

}  // namespace Zuz::Style

// Tints a selected icon yellow, or else brightens the greys of a hovered one. The image has 32-bit ARGB pixels.
void ProcressIconEffectAdjust(QImage& image, bool selected);
