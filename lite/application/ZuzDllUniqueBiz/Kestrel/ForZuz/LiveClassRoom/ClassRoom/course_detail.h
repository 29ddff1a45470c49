#pragma once

#include <QString>
#include <optional>

#include "lite/application/Brisa/interfaces/classroom.h"

// What the classroom keeps of the course details that the web service answers for its term:
// {"retcode": 0, "result": {"course_id": 1, "aid": 2, "basic_info": {"payid": 2, "copyright": "...",
// "watermark_settings": 1}}}.
struct CourseDetail {
  static constexpr int kPaidCourse = 2;

  unsigned courseId = 0;
  unsigned aid = 0;
  QString studentCopyright;  // Of a paid course only.
  IUIClassRoomController::WaterMarkType watermark = IUIClassRoomController::kWaterMarkDynamic;
};

// Null unless the reply is a success that names the course. A watermark setting that cannot be read counts as the
// moving one.
std::optional<CourseDetail> CourseDetailFromReply(const QString& reply);
