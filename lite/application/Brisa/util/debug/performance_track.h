#pragma once

#include <QDateTime>

// Any thread.
namespace Zuz::Debug {

enum PerformaceKey : int {
  PerformaceKey_AppLunch = 0,
  PerformaceKey_WebKitLoadDll = 1,
  PerformaceKey_WebKitInit = 2,
  PerformaceKey_AppLoginWndShowUseTime = 3,
  PerformaceKey_CourseListWndCreateToShow = 4,
  PerformaceKey_ClassMainWndCreateToShow = 5,
};

// The end traces the span, as an error if it took the reasonable time or more. Both return true.
bool TrackPerformanceStart(PerformaceKey key);
bool TrackPerformanceEnd(PerformaceKey key, int reasonableMs);

class CPerformanceFrequencyCounter {
 public:
  // Milliseconds since construction.
  qint64 GetEleapse() const { return QDateTime::currentMSecsSinceEpoch() - start_; }

 private:
  qint64 start_ = QDateTime::currentMSecsSinceEpoch();
};

}  // namespace Zuz::Debug
