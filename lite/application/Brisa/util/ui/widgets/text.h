#pragma once

#include <QSize>
#include <QString>

class QFont;
class QLabel;
class QWidget;

namespace Zuz {
struct MemberInfo;
}

namespace Zuz::UIUtil {

namespace Font {

// Where it is not installed, an installed font with Chinese glyphs stands in.
inline constexpr char s_DefaultFontFamily[] = "Microsoft YaHei";

void SetFontPixelSize(QWidget* widget, int pixels);
QSize GetTextSize(const QFont& font, const QString& strText);

}  // namespace Font

// The whole text becomes the tool tip. The width 0 stands for the label's own.
void SetElidedText(QLabel* label, const QString& text, int width = 0, Qt::TextElideMode mode = Qt::ElideRight);
// The resource ":/qss/<name>.qss".
QString LoadStyleSheetByFileName(const QString& name);

namespace MemberItem {

// The gender 2 is female.
void SetRoleIcon(QLabel* label, int role, int gender);
// Returns the text shown.
QString SetRoleText(QLabel* label, const MemberInfo* member, bool withRemark);

}  // namespace MemberItem

}  // namespace Zuz::UIUtil
