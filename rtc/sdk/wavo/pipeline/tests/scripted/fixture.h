/*
 * Runs a real pipeline against a scripted engine, on a clock that the test moves by hand. Tests
 * act through `pipeline`, play the service's part through `engine->client`, and read the results
 * with Heard, for what the client was told, and Asked, for what the engine was called with. Both
 * empty what they return, so each comparison covers just the steps since the last.
 */
#pragma once

#include <gmock/gmock.h>

#include "platform/task/test_clock.h"
#include "rtc/sdk/wavo/pipeline/pipeline.h"
#include "rtc/sdk/wavo/pipeline/tests/support/event_log.h"
#include "rtc/sdk/wavo/pipeline/tests/support/media.h"
#include "rtc/sdk/wavo/pipeline/tests/support/scripted_engine.h"

namespace mistra::wavo::test {

using namespace std::chrono_literals;
using ::wavo::test::ScriptedEngine;
using Type = WavoVideoStreamType;

// A pipeline on the main runner and the test clock. Its threads are idle whenever the clock stands.
class ScriptedTest : public testing::Test {
 protected:
  ScriptedTest() { Restart(); }

  // The old pipeline must be gone before the next is made, so that the new one begins as after a
  // restart. `engine` is a bare pointer to what the pipeline holds and changes here; don't keep
  // copies of it across this call.
  void Restart() {
    pipeline.reset();
    pipeline = std::make_unique<Pipeline>(client, [this](::wavo::Engine::Client* listener, auto) {
      auto made = std::make_shared<ScriptedEngine>(listener);
      engine = made.get();
      return made;
    });
  }

  void Enter(WavoRoleType role = WavoRoleType::kAnchor, WavoAppScene scene = WavoAppScene::kLive) {
    pipeline->EnterRoom({.sdk_app_id = app_id, .user_id = "ann", .user_sig = "secret", .room_id = 7, .role = role},
                        scene);
  }
  Lines Heard() {
    clock.RunUntilIdle();
    return client->Take();
  }
  Lines Asked() { return std::exchange(engine->calls, {}); }

  void Speak(int blocks) {
    for (int i = 0; i < blocks; ++i) {
      pipeline->SendCustomAudioData(ToneBlock(i));
      clock.Advance(20ms);
    }
  }
  void Show(int pictures, Type type = Type::kBig) {
    for (int i = 0; i < pictures; ++i) {
      pipeline->SendCustomVideoFrame(type, Picture(100));
      clock.Advance(100ms);
    }
  }

  uint32_t app_id = 1400;
  task::TestClock clock;
  const std::shared_ptr<EventLog> client = std::make_shared<EventLog>();
  ScriptedEngine* engine = nullptr;
  // Declared last and so destroyed first, while the clock and the client still exist.
  std::unique_ptr<PipelineInterface> pipeline;
};

}  // namespace mistra::wavo::test
