#pragma once

#include "rtc/wavo/stats/stats_reports.h"

// The figures of a statistics report as the panels show them: one text for each picture, or one for sound alone. What
// is not known shows as -1.
namespace mistra::dashboard {

struct StatusText {
  ::wavo::StreamType stream_type;
  std::string text;
};

std::vector<StatusText> LocalStatusTexts(const ::wavo::WavoStats& stats);
std::vector<StatusText> RemoteStatusTexts(const ::wavo::WavoStats& stats,
                                          const ::wavo::RemoteChannelStatsReport& report);

}  // namespace mistra::dashboard
