#include "lite/application/ZuzDllUniqueBiz/Kestrel/AppStyle/coloured_styles.h"

#include <QApplication>
#include <QDirIterator>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>

#include "lite/application/Brisa/util/ui/widgets/text.h"
#include "lite/framework/edubase/edudebug/check.h"

namespace {

constexpr int kFontPixelSize = 12;
// The palette that a style last gave a widget.
constexpr char kStyledPaletteProperty[] = "__styledPalette";

struct RoleColours {
  QPalette::ColorRole role;
  QRgb light, dark, blue;
};

constexpr RoleColours kColours[] = {
    {QPalette::Window, 0xFFFCFCFC, 0xFF111111, 0xFF0C81E3},
    {QPalette::WindowText, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF},
    {QPalette::Base, 0xFFFCFCFC, 0xFF333333, 0xFF004AA9},
    {QPalette::AlternateBase, 0xFFEEEEEE, 0xFF424242, 0xFF424242},
    {QPalette::ToolTipBase, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
    {QPalette::ToolTipText, 0xFF000000, 0xFF353535, 0xFF353535},
    {QPalette::Text, 0xFF000000, 0xFFDEDEDE, 0xFFFFFFFF},
    {QPalette::Dark, 0xFF777777, 0xFFDEDEDE, 0xFFDEDEDE},
    {QPalette::Midlight, 0xFF999999, 0xFF999999, 0xFF999999},
    {QPalette::Light, 0xFFDEDEDE, 0xFF777777, 0xFF777777},
    {QPalette::Shadow, 0x50141414, 0xDC565656, 0xC8141414},
    {QPalette::Button, 0xFFFFFFFF, 0xFF3A3A3A, 0xFF0C81E3},
    {QPalette::ButtonText, 0xFF000000, 0xFFDEDEDE, 0xFFFFFFFF},
    {QPalette::BrightText, 0xFFFFFFFF, 0xFFFF0000, 0xFFFF0000},
    {QPalette::Link, 0xFF2198F3, 0xFF2A82DA, 0xFF2A82DA},
    {QPalette::Highlight, 0xFF2196F3, 0xFFFFCC51, 0xFF59B3FF},
    {QPalette::HighlightedText, 0xFF000000, 0xFF000000, 0xFF000000},
};

constexpr RoleColours kDisabledColours[] = {
    {QPalette::WindowText, 0xFFCCCCCC, 0xFF787878, 0xFFAEAEAE},
    {QPalette::Text, 0xFFCCCCCC, 0xFF7F7F7F, 0xFFAEAEAE},
    {QPalette::ButtonText, 0xFF7F7F7F, 0xFF7F7F7F, 0xFF7F7F7F},
    {QPalette::Highlight, 0xFF505050, 0xFF505050, 0xFF505050},
    {QPalette::HighlightedText, 0xFF7F7F7F, 0xFF7F7F7F, 0xFF7F7F7F},
};

QColor ColourOf(const RoleColours& colours, Zuz::Style::ZuzStyleType type) {
  if (type == Zuz::Style::DarkStyle) return QColor::fromRgba(colours.dark);
  return QColor::fromRgba(type == Zuz::Style::BlueStyle ? colours.blue : colours.light);
}

QString ReadSheet(const QString& path) {
  QFile file(path);
  if (!ZUZ_CHECK(file.open(QIODevice::ReadOnly | QIODevice::Text))) return {};
  return QString::fromUtf8(file.readAll());
}

// The sheet of that name, followed by those that the features keep beside their sources.
QString ReadSheets(const QString& name) {
  QStringList features;
  for (QDirIterator found(":/", {"*." + name.toLower() + ".qss"}, QDir::Files, QDirIterator::Subdirectories);
       found.hasNext();)
    features += found.next();
  features.sort();

  QString sheet = ReadSheet(":/AppStyle/" + name + "StyleSheet.qss");
  for (const QString& path : features) sheet += ReadSheet(path);
  return sheet;
}

}  // namespace

QString Zuz::Style::GetShareStyleSheet() {
  static const QString sheet = ReadSheet(":/res/qss/common_widgets.qss") + ReadSheets("Share");
  return sheet;
}

CColouredStyle::CColouredStyle(Zuz::Style::ZuzStyleType type, const QString& name)
    : m_type(type), m_styleSheet(Zuz::Style::GetShareStyleSheet() + ReadSheets(name)) {}

void CColouredStyle::polish(QApplication* app) {
  ZUZ_REQUIRE(app);
  QFont font = QApplication::font();
  font.setPixelSize(kFontPixelSize);
  font.setFamily(Zuz::UIUtil::Font::s_DefaultFontFamily);
  QApplication::setFont(font);
  // Setting a sheet polishes the application again.
  if (app->styleSheet() != m_styleSheet) app->setStyleSheet(m_styleSheet);
}

// A colour that the widget has chosen for itself stays.
void CColouredStyle::polish(QWidget* widget) {
  ZUZ_REQUIRE(widget);
  const QPalette present = widget->palette();
  const QVariant previous = widget->property(kStyledPaletteProperty);
  QPalette styled = present;
  polish(styled);
  widget->setProperty(kStyledPaletteProperty, styled);

  for (const RoleColours& colours : kColours) {
    const QBrush& brush = present.brush(QPalette::Active, colours.role);
    const bool fromStyle =
        previous.isValid() && previous.value<QPalette>().brush(QPalette::Active, colours.role) == brush;
    if (present.isBrushSet(QPalette::Active, colours.role) && !fromStyle) styled.setBrush(colours.role, brush);
  }
  widget->setPalette(styled);
}

void CColouredStyle::polish(QPalette& palette) {
  for (const RoleColours& colours : kColours) palette.setColor(colours.role, ColourOf(colours, m_type));
  for (const RoleColours& colours : kDisabledColours)
    palette.setColor(QPalette::Disabled, colours.role, ColourOf(colours, m_type));
}

void CBlueStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
  if (element != PE_PanelButtonCommand) return CColouredStyle::drawPrimitive(element, option, painter, widget);
  if (!ZUZ_CHECK_POINTER(painter)) return;
  painter->save();
  painter->setPen(Qt::white);
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(option->rect);
  painter->restore();
}
