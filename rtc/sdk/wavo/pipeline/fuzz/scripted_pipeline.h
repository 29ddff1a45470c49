#pragma once

#include "platform/task/main_runner.h"
#include "rtc/sdk/wavo/pipeline/pipeline.h"
#include "rtc/sdk/wavo/pipeline/tests/support/scripted_engine.h"
#include "tests/support/home.h"

namespace mistra::wavo::fuzz {

// One quiet pipeline on the main runner and a scripted engine, for all the inputs of a run. Main thread.
class ScriptedPipeline {
 public:
  static Pipeline& Get() { return *Instance().pipeline_; }

  // Runs what the input set off, and forgets what the engine was asked.
  static void Settle() {
    platform::task::RunMainTasks();
    Instance().engine_->calls.clear();
  }

 private:
  ScriptedPipeline() {
    Pipeline::Initialize({});
    Pipeline::SetLogLevel(WavoLogLevel::kNone);
    pipeline_ = std::make_unique<Pipeline>(std::weak_ptr<PipelineClient>{}, [this](auto* client, auto) {
      return engine_ = std::make_shared<::wavo::test::ScriptedEngine>(client);
    });
  }

  static ScriptedPipeline& Instance() {
    // Never destroyed: the pipeline's threads may still run while the program ends.
    static auto* const instance = new ScriptedPipeline;
    return *instance;
  }

  const test_support::ScopedProgramHome home_;
  std::shared_ptr<::wavo::test::ScriptedEngine> engine_;
  std::unique_ptr<Pipeline> pipeline_;
};

}  // namespace mistra::wavo::fuzz
