#pragma once

// Wall-clock readings in milliseconds since the epoch, and the same adjusted to the server's time. Any thread.

#include <QtGlobal>

namespace Util::Time {

// These jump when the system's clock is set.
quint64 GetTickCount64();
quint32 GetTickCount();

void SetServerTime(quint64 seconds, bool unused = false);

// The local time until a server time is set. The bool results tell whether one is.
quint64 GetRegulatedMilliTimeAsquint64();
bool GetRegulatedMilliTime(quint64& milliseconds);
bool GetRegulatedTime(quint64& seconds);

}  // namespace Util::Time
