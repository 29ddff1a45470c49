#pragma once

#include "lite/application/ZuzDllUniqueBiz/Kestrel/AppStyle/app_style.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/AppStyle/base_style.h"

// A palette and a style sheet over the shared drawing rules.
class CColouredStyle : public CZuzBaseStyle {
 public:
  // The shared rules, and then the style's own.
  const QString& StyleSheet() const { return m_styleSheet; }

  void polish(QApplication* app) override;
  void polish(QWidget* widget) override;
  void polish(QPalette& palette) override;

 protected:
  // `name` is the first word of the sheet's file name.
  CColouredStyle(Zuz::Style::ZuzStyleType type, const QString& name);

 private:
  const Zuz::Style::ZuzStyleType m_type;
  const QString m_styleSheet;
};

class CDefaultStyle : public CColouredStyle {
  Q_OBJECT

 public:
  CDefaultStyle() : CColouredStyle(Zuz::Style::DefaultStyle, "Default") {}
};

class CDarkStyle : public CColouredStyle {
 public:
  CDarkStyle() : CColouredStyle(Zuz::Style::DarkStyle, "Dark") {}
};

class CBlueStyle : public CColouredStyle {
  Q_OBJECT

 public:
  CBlueStyle() : CColouredStyle(Zuz::Style::BlueStyle, "Blue") {}

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};
