#pragma once

// What the whiteboard's elements share: points packed into one unsigned value, the test of a property map's type,
// distances, and the hand-writing font. Main thread.

#include <QPointF>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace WBoard {

// Keys of the property maps.
inline constexpr char kKeyType[] = "Type";
inline constexpr char kKeyId[] = "Id";
inline constexpr char kKeyColor[] = "Color";
inline constexpr char kKeyWeight[] = "Weight";
inline constexpr char kKeySubType[] = "SubType";
inline constexpr char kKeyBeginPoint[] = "BeginPoint";
inline constexpr char kKeyEndPoint[] = "EndPoint";
inline constexpr char kKeyLocation[] = "Location";
inline constexpr char kKeyRemoveId[] = "RemoveID";

// Stored coordinates and weights are fractions times this.
inline constexpr float kScaleUnits = 32000.0f;

namespace Util {

inline constexpr char HandWritingFontFmaily[] = "HYChenMeiZiJ";

struct Vector {
  double x = 0;
  double y = 0;
};

// (y16 << 16) | (x16 & 0xFFFF) with x16 = trunc(float(x) * 32000): x and y are fractions of the board.
quint32 PackLocation(float x, float y);
// The same for a point in the pixels of a widget of `size`.
quint32 PackPixelLocation(const QPointF& pt, const QSize& size);
QVariantMap LocationMap(quint32 location);

bool CheckType(const QVariantMap& map, unsigned type);
// The fractions of the board that a point map holds.
bool GetPoint(QPointF& point, const QVariant& value);
bool GetDrawData(const QVariantMap& map, QPointF& begin, QPointF& end, unsigned& color, unsigned& weight);
// A decimal text of the map, 0 where it is missing or does not parse.
unsigned GetUInt(const QVariantMap& map, const char* key);
bool HasValue(const QVariantMap& map, const char* key);

bool IsAdjacent(int centre, int span, int value);
double PointToSegmentDis(Vector p, Vector a, Vector b);

// Registers "wboardtext.ttf" of the resource folder once per process; empty when that failed.
QString LoadWboardHandWritingFont();

// Re-maps one stored point from a board of `src` pixels to one of `dst`; offsets are pixels of the source.
bool TransformPoint(QVariantMap& map, const char* key, const QSize& src, double offsetX, double scaleX,
                    const QSize& dst, double offsetY, double scaleY);

}  // namespace Util
}  // namespace WBoard
