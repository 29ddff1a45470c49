#include "platform/base/json.h"
#include "platform/task/main_runner.h"
#include "rtc/sdk/wavo/pipeline/pipeline.h"
#include "rtc/sdk/wavo/pipeline/tests/support/scripted_engine.h"
#include "tests/support/home.h"

namespace {

// These take addresses of objects in this process, which no outside text may name.
bool TakesAddresses(const std::string& request) {
  const auto value = platform::ParseJsonObject(request);
  if (!value) return false;
  const std::string api = platform::JsonString(*value, "api");
  for (const char* name :
       {"setEncodedDataProcessingListener", "setAudioPacketExtraDataListener", "setCustom3aImplement"})
    if (api == name) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using mistra::wavo::Pipeline;
  static const test_support::ScopedProgramHome home;
  static std::shared_ptr<wavo::test::ScriptedEngine> engine;
  static Pipeline* const pipeline = [] {
    Pipeline::Initialize({});
    Pipeline::SetLogLevel(mistra::wavo::WavoLogLevel::kNone);
    return new Pipeline(
        {}, [](auto* client, auto) { return engine = std::make_shared<wavo::test::ScriptedEngine>(client); });
  }();
  const std::string request(data, data + size);
  if (TakesAddresses(request)) return 0;
  pipeline->CallExperimentalAPI(request);
  engine->calls.clear();
  platform::task::RunMainTasks();
  return 0;
}
