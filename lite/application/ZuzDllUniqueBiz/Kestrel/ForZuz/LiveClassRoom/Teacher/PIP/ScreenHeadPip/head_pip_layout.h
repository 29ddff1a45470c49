#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

// Sizes and corners of the camera head window, by the keys that the user settings keep (their spelling is stored).
namespace HeadPip {

constexpr char kPositionKey[] = "ScreenPipHeadWinPos";
constexpr char kSizeKey[] = "ScreenPipHeadWinSize";
constexpr char kDefaultPosition[] = "right_buttom";
constexpr char kDefaultSize[] = "2";
constexpr QSize kTipsSize(180, 120);
constexpr QSize kUnknownKeySize(320, 180);

enum Corner : int { kTopLeft = 0, kTopRight = 1, kBottomLeft = 2, kBottomRight = 3 };

// Menu order.
inline const std::array<std::pair<const char*, QString>, 4> kPositionMenu{
    {{"left_top", "靠左上角"}, {"right_top", "靠右上角"}, {"left_buttom", "靠左下角"}, {"right_buttom", "靠右下角"}}};
inline const std::array<std::pair<const char*, QString>, 5> kSizeMenu{
    {{"4", "尺寸特大"}, {"3", "尺寸大"}, {"2", "尺寸中"}, {"1", "尺寸小"}, {"0", "尺寸特小"}}};
// Logical pixels, 16:9, in the order of the menu.
constexpr std::array<QSize, 5> kSizes{QSize(1120, 630), QSize(800, 450), QSize(640, 360), QSize(320, 180),
                                      QSize(192, 108)};

inline bool IsPositionKey(const QString& key) {
  for (const auto& [name, text] : kPositionMenu)
    if (key == QLatin1String(name)) return true;
  return false;
}

// Any key other than the first three is the bottom right.
inline int CornerOfKey(const QString& key) {
  for (int corner = 0; corner < static_cast<int>(kPositionMenu.size()); ++corner)
    if (key == QLatin1String(kPositionMenu[corner].first)) return corner;
  return kBottomRight;
}

inline std::optional<QSize> SizeOfKey(const QString& key) {
  for (size_t i = 0; i < kSizeMenu.size(); ++i)
    if (key == QLatin1String(kSizeMenu[i].first)) return kSizes[i];
  return std::nullopt;
}

// Rounded to the nearest pixel, halves upward.
inline QSize UnscaledSize(QSize size, float scale) {
  return {static_cast<int>(std::floor(size.width() / scale + 0.5)),
          static_cast<int>(std::floor(size.height() / scale + 0.5))};
}

inline bool IsLeft(int corner) { return corner == kTopLeft || corner == kBottomLeft; }
inline bool IsTop(int corner) { return corner == kTopLeft || corner == kTopRight; }

// The window's top left on the shared rectangle, whose right and bottom are inclusive.
inline QPoint PositionOnRect(int corner, const QRect& rect, QSize window) {
  return {IsLeft(corner) ? rect.left() : rect.right() - window.width(),
          IsTop(corner) ? rect.top() : rect.bottom() - window.height()};
}

// The picture's top left on the outgoing video's canvas, never off its left or top edge.
inline QPoint PositionOnCanvas(int corner, QSize canvas, QSize picture) {
  return {IsLeft(corner) ? 0 : std::max(0, canvas.width() - picture.width()),
          IsTop(corner) ? 0 : std::max(0, canvas.height() - picture.height())};
}

}  // namespace HeadPip
