/*
 * Parses the input as cached records and aborts if they, with four bytes apiece, exceed it.
 */
#include "rtc/mistra_base/data_report/report_cache_file.h"
#include "rtc/mistra_base/log/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t used = 0;
  for (const auto& packet : mistra::ReportCacheFile::ParseRecords({data, size}))
    used += sizeof(uint32_t) + packet.size();
  MISTRA_CHECK(used <= size);
  return 0;
}
