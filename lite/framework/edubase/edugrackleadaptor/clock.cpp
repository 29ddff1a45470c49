/*
 * Derives the server's time from the local clock by adding the difference noted when SetServerTime
 * was called.
 */
#include "lite/framework/edubase/edugrackleadaptor/clock.h"

#include <QDateTime>
#include <mutex>

namespace Util::Time {
namespace {

struct ServerTime {
  quint64 seconds = 0;  // 0: never set.
  quint64 local_ms = 0;
};

std::mutex g_mutex;
ServerTime g_server;

ServerTime Server() {
  const std::scoped_lock lock(g_mutex);
  return g_server;
}

}  // namespace

quint64 GetTickCount64() { return QDateTime::currentMSecsSinceEpoch(); }

// Keeps the low 32 bits, so it wraps about every 49.7 days.
quint32 GetTickCount() { return static_cast<quint32>(GetTickCount64()); }

void SetServerTime(quint64 seconds, bool /*unused*/) {
  const std::scoped_lock lock(g_mutex);
  // Zero resets both values, which makes the adjusted readings local again.
  g_server = {seconds, seconds ? GetTickCount64() : 0};
}

bool GetRegulatedMilliTime(quint64& milliseconds) {
  const ServerTime server = Server();
  // A server time of 1000 s set at local 400000 ms gives 1005000 at local 405000.
  milliseconds = GetTickCount64() + server.seconds * 1000 - server.local_ms;
  return server.seconds != 0;
}

quint64 GetRegulatedMilliTimeAsquint64() {
  quint64 milliseconds = 0;
  GetRegulatedMilliTime(milliseconds);
  return milliseconds;
}

bool GetRegulatedTime(quint64& seconds) {
  const ServerTime server = Server();
  // Whole local seconds are subtracted: set at 1900 ms and read at 2100 ms, the result is already
  // one second further.
  seconds = GetTickCount64() / 1000 - server.local_ms / 1000 + server.seconds;
  return server.seconds != 0;
}

}  // namespace Util::Time
