#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

// What the classroom knows of its class: who holds it, whether it runs, and since when. Updates come from the
// class-state push and from the heartbeat's class data, in any order.
struct ClassState {
  quint64 teacherUin = 0;  // 0 while nobody holds the class.
  bool begun = false;
  quint64 beginTime = 0;  // Server time in seconds.

  bool operator==(const ClassState&) const = default;
};

// The heartbeat keeps the class data as the server's texts: "teauin", "status" ("1" while the class runs) and
// "begintime". A text that is not a number reads as 0.
ClassState ClassStateFromTexts(const QByteArray& teacherUin, const QByteArray& status, const QByteArray& beginTime);
