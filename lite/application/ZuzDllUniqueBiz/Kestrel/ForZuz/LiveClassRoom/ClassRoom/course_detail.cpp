/*
 * Reads the course details strictly from the web service's JSON reply. Without a zero retcode, a
 * result object and a positive course id there are no details at all; the remaining fields fall
 * back to defaults one by one.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/ClassRoom/course_detail.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "lite/framework/edubase/edudebug/debug.h"

namespace {

// A JSON number that is a whole number in the range, or nothing.
std::optional<qint64> WholeNumber(const QJsonValue& value, qint64 lowest, qint64 highest) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  // 2.5 is cast to 2 and differs from it, so it is refused.
  if (number != static_cast<double>(static_cast<qint64>(number)) || number < lowest || number > highest)
    return std::nullopt;
  return static_cast<qint64>(number);
}

}  // namespace

std::optional<CourseDetail> CourseDetailFromReply(const QString& reply) {
  const QJsonObject root = QJsonDocument::fromJson(reply.toUtf8()).object();
  // An empty optional also differs from 0, so a missing retcode counts as a failure.
  if (WholeNumber(root.value("retcode"), INT_MIN, INT_MAX) != 0 || !root.value("result").isObject())
    return std::nullopt;
  const QJsonObject result = root.value("result").toObject();
  const auto courseId = WholeNumber(result.value("course_id"), 1, UINT_MAX);
  if (!courseId) return std::nullopt;

  CourseDetail detail;
  detail.courseId = static_cast<unsigned>(*courseId);
  detail.aid = static_cast<unsigned>(WholeNumber(result.value("aid"), 0, UINT_MAX).value_or(0));
  const QJsonObject basic = result.value("basic_info").toObject();
  if (WholeNumber(basic.value("payid"), INT_MIN, INT_MAX) == CourseDetail::kPaidCourse &&
      basic.value("copyright").isString()) {
    detail.studentCopyright = basic.value("copyright").toString();
  }
  const auto watermark = WholeNumber(basic.value("watermark_settings"), IUIClassRoomController::kWaterMarkNone,
                                     IUIClassRoomController::kWaterMarkStatic);
  if (watermark) {
    detail.watermark = static_cast<IUIClassRoomController::WaterMarkType>(*watermark);
  } else {
    // The field keeps its default, kWaterMarkDynamic.
    ZUZ_WARN("get water mark type failed, use dynamic type");
  }
  return detail;
}
