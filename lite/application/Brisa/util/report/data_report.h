#pragma once

#include <QElapsedTimer>
#include <QString>
#include <array>
#include <string>

class CCoreControllerBase;

// Usage and monitoring records. Nothing is retried. Main thread.
namespace Zuz::DataReport {

enum MonitorID : unsigned {
  kMonitorNone = 0,
  kMonitorRoomConnBreak = 2809119,
  kMonitorPptOperationFail = 2809120,
  kMonitorDeveloperTest = 2809121,
  kMonitorSsoCsError = 2809122,
  kMonitorUploadImageFail = 2810343,
  kMonitorImageProcessFail = 2810360,
  kMonitorImageDownloadFail = 2810453,
  kMonitorChangeRoleError = 2831318,
};

// CReport("LoginTime").Val(1, elapsed).Str(1, account).Submit(this);
class CReport {
 public:
  explicit CReport(QString action = {});

  // Fields count from 1. Texts 6 to 8 and integers 14 to 16 are the report's own.
  CReport& Str(int field, const QString& value);
  CReport& Val(int field, qint64 value);
  // The controller, which may be null, gives the room and the role. Without a channel the report waits for the next.
  void Submit(const CCoreControllerBase* controller);

  QString m_action;
  unsigned m_monitorId = kMonitorNone;
  int m_roomId = 0;

 private:
  QString Record(const CCoreControllerBase* controller) const;

  std::array<QString, 8> m_strValues;
  std::array<qint64, 16> m_int64Values{};
};

void ReportUnexpectedAction(MonitorID id, const QString& action, const QString& value,
                            const CCoreControllerBase* controller);

// An exposure or a click, for the table of page events.
class CReportToSpecifiedGravikTable {
 public:
  CReportToSpecifiedGravikTable& JsonStr(const std::string& json);
  CReportToSpecifiedGravikTable& ver1(int, const QString&) { return *this; }
  void Submit(CCoreControllerBase* controller) const;

  QString m_action;
  QString m_page;
  QString m_module;
  // These two are optional.
  QString m_courseId;
  QString m_position;

 private:
  std::string m_json;
};

// The time from learning that a user has video to drawing its first frame. The user 0 is oneself.
void OnEnterRoomSucceed();
void OnUserHasVideo(CCoreControllerBase* unused, quint64 uin, int streamType);
void ReportRenderFirstFrame(quint64 uin, int streamType);
void ClearReportRenderFirstFrame();
inline void ExpectRenderFirstFrameInNext4Second(quint64 /*uin*/, int /*streamType*/) {}

}  // namespace Zuz::DataReport

namespace Zuz {

class CTimeElapseCounter {
 public:
  void Start() { timer_.start(); }
  // Both give the milliseconds since Start, and leave the counter running.
  qint64 Stop() const { return LastTime(); }
  qint64 LastTime() const { return timer_.elapsed(); }

 private:
  QElapsedTimer timer_;
};

}  // namespace Zuz
