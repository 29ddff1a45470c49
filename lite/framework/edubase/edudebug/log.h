#pragma once

#include "lite/framework/edubase/edudebug/format.h"

namespace BaseLib::Debug {

enum LOG_LEVEL : int { LOG_LEVEL_INFO = 3 };

// The one entry of all logging. Any thread; the record is written on the log thread, in the order of the calls.
// A record with an empty tag or text is dropped.
void ZuzWriteLogRaw(const char* file, int line, const char* function, LOG_LEVEL level, const QString& tag,
                    const QString& text);

// Announces a burst of records. No limit applies to bursts, so it changes nothing.
inline void NotifyLogMaybeMany() {}

}  // namespace BaseLib::Debug

// ZUZ_LOG("core", "entered room {}", id);
#define ZUZ_LOG(tag, ...)                                                                               \
  ::BaseLib::Debug::ZuzWriteLogRaw(__FILE__, __LINE__, __func__, ::BaseLib::Debug::LOG_LEVEL_INFO, tag, \
                                   ::zuzSprintfSafeFmt(__VA_ARGS__))
