#include "platform/task/main_runner.h"
#include "rtc/sdk/wavo/pipeline/pipeline.h"
#include "rtc/sdk/wavo/pipeline/tests/support/scripted_engine.h"
#include "tests/support/home.h"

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
  pipeline->ConnectOtherRoom({data, data + size});
  engine->calls.clear();
  platform::task::RunMainTasks();
  return 0;
}
