#pragma once

#include <QRect>
#include <QString>

class QWidget;

// Sizes relative to a 1920 × 1080 desktop, the window under the pointer, and the look of the screenshot tool.
// Main thread.
class CutCommonHelper {
 public:
  // The desktop's width ÷ 1920 and height ÷ 1080, worked out on first use.
  static float getWindowWidthMultiplyingPower();
  static float getWindowHeightMultiplyingPower();
  static void upWindowSizeMultiplyingPower();

  // The screen rectangle, in device pixels, of the innermost or of the top-level window under the pointer. The window
  // `lookThrough`, such as the tool's own overlay, counts as absent. False, with the rectangle untouched, when there is
  // none.
  static bool getSmallestWindowFromCursor(QRect& rect, const QWidget* lookThrough = nullptr);
  static bool getCurrentWindowFromCursor(QRect& rect, const QWidget* lookThrough = nullptr);

  // The file's bytes, as UTF-8, become the application's style sheet.
  static void setStyle(const QString& path);
  // The translation stays installed for the rest of the run.
  static void setLanguagePack(const QString& path);
  // Centres the widget in a rectangle of that size at the origin; an invalid one stands for the desktop.
  static void moveCenter(QWidget* widget, QRect rect);

 private:
  static float widthMultiplyingPower_;
  static float heightMultiplyingPower_;
};
