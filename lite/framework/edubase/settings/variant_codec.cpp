#include "lite/framework/edubase/settings/variant_codec.h"

#include <QDataStream>
#include <utility>

namespace BaseLib::Base {
namespace {

constexpr int kStreamVersion = 19;
constexpr int kMaxDepth = 64;
constexpr quint32 kNullLength = 0xFFFFFFFF;
constexpr int kDateAndTimeBytes = 12;

constexpr std::pair<QMetaType::Type, int> kFixedSizes[] = {
    {QMetaType::UnknownType, 0}, {QMetaType::Bool, 1},      {QMetaType::Int, 4},     {QMetaType::UInt, 4},
    {QMetaType::LongLong, 8},    {QMetaType::ULongLong, 8}, {QMetaType::Long, 8},    {QMetaType::ULong, 8},
    {QMetaType::Short, 2},       {QMetaType::UShort, 2},    {QMetaType::Char, 1},    {QMetaType::UChar, 1},
    {QMetaType::Double, 8},      {QMetaType::Float, 8},     {QMetaType::QChar, 2},   {QMetaType::QDate, 8},
    {QMetaType::QTime, 4},       {QMetaType::QPoint, 8},    {QMetaType::QSize, 8},   {QMetaType::QRect, 16},
    {QMetaType::QPointF, 16},    {QMetaType::QSizeF, 16},   {QMetaType::QRectF, 32}, {QMetaType::QUuid, 16},
    {QMetaType::QColor, 11},     {QMetaType::Nullptr, 0},
};

// Walks over a serialised variant without allocating. The toolkit's reader reserves whatever a length field says.
class Validator {
 public:
  explicit Validator(const QByteArray& bytes) : stream_(bytes) {}

  bool IsOneVariant() { return SkipVariant(0) && stream_.atEnd(); }

 private:
  template <class T>
  bool Read(T& value) {
    return (stream_ >> value).status() == QDataStream::Ok;
  }

  bool Skip(qint64 bytes) { return bytes <= stream_.device()->bytesAvailable() && stream_.skipRawData(bytes) == bytes; }

  bool SkipString() {
    quint32 length = 0;
    return Read(length) && (length == kNullLength || Skip(length));
  }

  bool SkipDateTime() {
    qint8 spec = 0;
    if (!Skip(kDateAndTimeBytes) || !Read(spec)) return false;
    return spec == Qt::OffsetFromUTC ? Skip(sizeof(qint32)) : spec == Qt::LocalTime || spec == Qt::UTC;
  }

  bool SkipElements(auto skip_one) {
    quint32 count = 0;
    if (!Read(count)) return false;
    while (count-- > 0) {
      if (!skip_one()) return false;
    }
    return true;
  }

  bool SkipVariant(int depth) {
    qint32 type = 0;
    qint8 is_null = 0;
    if (depth > kMaxDepth || !Read(type) || !Read(is_null)) return false;
    switch (type) {
      case QMetaType::QString:
      case QMetaType::QByteArray:
      case QMetaType::QUrl:
        return SkipString();
      case QMetaType::QDateTime:
        return SkipDateTime();
      case QMetaType::QStringList:
      case QMetaType::QByteArrayList:
        return SkipElements([&] { return SkipString(); });
      case QMetaType::QVariantList:
        return SkipElements([&] { return SkipVariant(depth + 1); });
      case QMetaType::QVariantMap:
      case QMetaType::QVariantHash:
        return SkipElements([&] { return SkipString() && SkipVariant(depth + 1); });
    }
    for (const auto& [fixed, size] : kFixedSizes) {
      if (fixed == type) return Skip(size);
    }
    return false;
  }

  QDataStream stream_;
};

}  // namespace

QByteArray SerializeVariant(const QVariant& value) {
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  stream.setVersion(kStreamVersion);
  stream << value;
  return bytes;
}

QVariant DeserializeVariant(const QByteArray& bytes) {
  if (!Validator(bytes).IsOneVariant()) return {};
  QDataStream stream(bytes);
  stream.setVersion(kStreamVersion);
  QVariant value;
  stream >> value;
  return stream.status() == QDataStream::Ok ? value : QVariant();
}

}  // namespace BaseLib::Base
