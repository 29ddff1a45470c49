#pragma once

#include "lite/application/WavoWarper/api/video_room_records.h"
#include "rtc/sdk/wavo/cpp/wavo_types.h"

// The leading decimal digits of a user id; 0 without any.
uint64_t UserNumber(const char* userId);

void RefreshStatistics(ZuzRoomStatParam& record, const mistra::WavoStatistics& figures);

// One line for each stream that is sent, and then for each that is received.
QString DescribeStreams(const ZuzRoomStatParam& record);
