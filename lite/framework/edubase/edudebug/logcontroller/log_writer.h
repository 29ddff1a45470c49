#pragma once

#include <cstdint>

// From now on each record is in the file when its call returns.
void NotifyAppNowExiting();

// Returns when every record logged so far is in the file.
void SyncLogFile();

// The bytes that this process has logged, modulo 2^32.
uint32_t GetProcressLogDataLength();
