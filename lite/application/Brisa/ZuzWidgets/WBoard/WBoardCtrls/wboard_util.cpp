/*
 * Converts points between fractions of the board and one packed number, which property maps keep
 * as decimal text, and reads and checks those maps. PackLocation and GetPoint undo each other up
 * to the truncation of a coordinate, and TransformPoint runs a stored point through both to fit it
 * to another board. The distance helpers work on plain numbers, and the font loader keeps its
 * result in statics for the process.
 */
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_util.h"

#include <QDir>
#include <QFontDatabase>
#include <algorithm>
#include <cmath>

#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/log.h"
#include "lite/framework/edubase/platform/process_util.h"

namespace WBoard::Util {

namespace {
constexpr char kTag[] = "WBoard";
constexpr char kFontPath[] = "LocalWeb/UIWebUIControllerRes/BizForD12/wboardtext.ttf";
constexpr int kFontNotTried = -2;
}  // namespace

quint32 PackLocation(float x, float y) {
  // A point far outside the board would otherwise carry its x into the y half.
  const auto x16 = std::clamp(static_cast<qint32>(x * kScaleUnits), 0, 0xFFFF);
  // For x 0.5 and y 0.25 the halves are 16000 and 8000, giving 8000 * 65536 + 16000 = 524304000.
  // Fractions above 1 survive up to 65535 / 32000, about 2.05.
  const auto y16 = std::clamp(static_cast<qint32>(y * kScaleUnits), 0, 0xFFFF);
  return (static_cast<quint32>(y16) << 16) | static_cast<quint32>(x16);
}

// Both sides of `size` must be above zero, since they divide the coordinates.
quint32 PackPixelLocation(const QPointF& pt, const QSize& size) {
  return PackLocation(static_cast<float>(pt.x() / size.width()), static_cast<float>(pt.y() / size.height()));
}

QVariantMap LocationMap(quint32 location) { return {{kKeyLocation, QString::number(location)}}; }

unsigned GetUInt(const QVariantMap& map, const char* key) { return map.value(key).toString().toUInt(); }

bool HasValue(const QVariantMap& map, const char* key) {
  const auto found = map.constFind(key);
  // A key that is present but holds a null variant counts as missing.
  return found != map.constEnd() && !found->isNull();
}

bool CheckType(const QVariantMap& map, unsigned type) {
  return !map.isEmpty() && map.contains(kKeyType) && GetUInt(map, kKeyType) == type;
}

// On either failure `point` keeps the value it had.
bool GetPoint(QPointF& point, const QVariant& value) {
  if (value.type() != QVariant::Map) {
    ZUZ_LOG(kTag, "GetPoint QVariantMap Fail{}", "");
    return false;
  }
  const QVariantMap map = value.toMap();
  if (!map.contains(kKeyLocation)) {
    ZUZ_LOG(kTag, "GetPoint find WBoard::Location Fail{}", "");
    return false;
  }
  const quint32 location = GetUInt(map, kKeyLocation);
  point =
      QPointF(static_cast<float>(location & 0xFFFF) / kScaleUnits, static_cast<float>(location >> 16) / kScaleUnits);
  return true;
}

bool GetDrawData(const QVariantMap& map, QPointF& begin, QPointF& end, unsigned& color, unsigned& weight) {
  // All four keys are tested before the first output is written, so a missing one leaves every
  // output as it was.
  for (const char* key : {kKeyBeginPoint, kKeyEndPoint, kKeyColor, kKeyWeight}) {
    if (!HasValue(map, key)) {
      ZUZ_LOG("GetDrawData", "GetDrawData GetPoint,Color,Weight Fail");
      return false;
    }
  }
  GetPoint(begin, map.value(kKeyBeginPoint));
  GetPoint(end, map.value(kKeyEndPoint));
  color = GetUInt(map, kKeyColor);
  weight = GetUInt(map, kKeyWeight);
  return true;
}

bool IsAdjacent(int centre, int span, int value) {
  // Both ends count and half is rounded down: centre 100 with span 5 accepts 98 to 102.
  const int half = span / 2;
  return centre - half <= value && value <= centre + half;
}

double PointToSegmentDis(Vector p, Vector a, Vector b) {
  const double abx = b.x - a.x, aby = b.y - a.y;
  const double apx = p.x - a.x, apy = p.y - a.y;
  const double length = std::hypot(abx, aby);
  // A negative dot product puts p before a, so a is the nearest point. The zero length test also
  // keeps the last line from dividing by zero.
  if (apx * abx + apy * aby < 0 || length == 0) return std::hypot(apx, apy);
  if (abx * (p.x - b.x) + aby * (p.y - b.y) > 0) return std::hypot(p.x - b.x, p.y - b.y);
  // Between the ends the cross product over the length is the distance to the line: a (0,0), b
  // (10,0), p (5,3) gives |0 - 3| = 3.
  return std::abs(apx * aby / length - apy * abx / length);
}

QString LoadWboardHandWritingFont() {
  static int fontId = kFontNotTried;
  static QString family;
  // addApplicationFont returns -1 on failure, so the start value must differ from it. A failed
  // load is thereby remembered too and not tried again.
  if (fontId != kFontNotTried) return family;
  const QString path = QDir(BaseLib::PlatformUtil::GetResPath()).filePath(kFontPath);
  fontId = QFontDatabase::addApplicationFont(path);
  if (!ZUZ_ASSERT(fontId != -1)) return family;
  const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
  if (ZUZ_ASSERT(!families.isEmpty())) family = families.first();
  return family;
}

bool TransformPoint(QVariantMap& map, const char* key, const QSize& src, double offsetX, double scaleX,
                    const QSize& dst, double offsetY, double scaleY) {
  if (!HasValue(map, key)) return false;
  QPointF point;
  if (!GetPoint(point, map.value(key))) return false;
  // A point at 0.5 of a 1000 wide source, with offset 100 and scale 2 on a 2000 wide target, gives
  // (500 + 100) * 2 / 2000 = 0.6. Results outside the target end on its edge through the clamp
  // below.
  auto x = static_cast<float>((src.width() * point.x() + offsetX) * scaleX / dst.width());
  auto y = static_cast<float>((src.height() * point.y() + offsetY) * scaleY / dst.height());
  map.insert(key, LocationMap(PackLocation(std::clamp(x, 0.0f, 1.0f), std::clamp(y, 0.0f, 1.0f))));
  return true;
}

}  // namespace WBoard::Util
