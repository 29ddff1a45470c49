/*
 * Turns the heartbeat's texts into a ClassState, trimming them first, so that " 1 " counts as
 * begun.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/ClassRoom/class_state.h"

ClassState ClassStateFromTexts(const QByteArray& teacherUin, const QByteArray& status, const QByteArray& beginTime) {
  return {.teacherUin = teacherUin.trimmed().toULongLong(),
          .begun = status.trimmed() == "1",
          .beginTime = beginTime.trimmed().toULongLong()};
}
