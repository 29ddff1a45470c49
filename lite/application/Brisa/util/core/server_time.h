#pragma once

#include <QtGlobal>

// The server's clock, since the epoch. Main thread.
namespace Zuz::Core {

// While that clock is unknown: 0 with `noFallback`, else the best local estimate.
quint64 GetServerTimeInMillisecond(bool noFallback = false);
inline quint64 GetServerTimeInSecond() { return GetServerTimeInMillisecond() / 1000; }
inline quint32 GetServerTimeInSecondAsquint32() { return static_cast<quint32>(GetServerTimeInSecond()); }
inline quint32 GetServerTimeInSecondAsDword() { return GetServerTimeInSecondAsquint32(); }

}  // namespace Zuz::Core
