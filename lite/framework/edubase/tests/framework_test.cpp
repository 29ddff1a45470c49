#include "lite/framework/edubase/tests/framework_test.h"

#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "lite/framework/edubase/tests/test_host.h"

namespace {

class Framework : public testing::Environment {
  void SetUp() override {
    test_support::StartQtOffscreen();
    TestHost::Install();
    BaseLib::Debug::Init_RunInMainThread({});
    // Fixes the log folder while HOME is still the program's own.
    BaseLib::Debug::GetLogFilePath();
  }
};

const auto* const kFramework = testing::AddGlobalTestEnvironment(new Framework);

}  // namespace

FrameworkTest::FrameworkTest() {
  test_support::ProcessEvents();
  BaseLib::Debug::detail::ExchangeErrorCollector([this](ZUZ_LOG_TYPE, const QString& text) { traces_ << text; });
}

FrameworkTest::~FrameworkTest() { BaseLib::Debug::detail::ExchangeErrorCollector({}); }
