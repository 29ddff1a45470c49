/*
 * Feeds the fuzzer's bytes as a request to CallExperimentalAPI on the shared pipeline and settles
 * after each one. Requests that name an API taking addresses are dropped first.
 */
#include "platform/base/json.h"
#include "rtc/sdk/wavo/pipeline/fuzz/scripted_pipeline.h"

namespace {

// These take addresses of objects in this process, which no outside text may name.
bool TakesAddresses(const std::string& request) {
  const auto value = platform::ParseJsonObject(request);
  // Text that is no JSON object is let through, so malformed requests reach the pipeline too.
  if (!value) return false;
  const std::string api = platform::JsonString(*value, "api");
  for (const char* name :
       {"setEncodedDataProcessingListener", "setAudioPacketExtraDataListener", "setCustom3aImplement"})
    if (api == name) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using mistra::wavo::fuzz::ScriptedPipeline;
  const std::string request(data, data + size);
  if (TakesAddresses(request)) return 0;
  ScriptedPipeline::Get().CallExperimentalAPI(request);
  ScriptedPipeline::Settle();
  return 0;
}
