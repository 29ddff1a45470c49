/*
 * Feeds the fuzzer's raw bytes to ConnectOtherRoom, then runs the main tasks they set off.
 */
#include "rtc/sdk/wavo/pipeline/fuzz/scripted_pipeline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using mistra::wavo::fuzz::ScriptedPipeline;
  ScriptedPipeline::Get().ConnectOtherRoom({data, data + size});
  ScriptedPipeline::Settle();
  return 0;
}
