#include "lite/application/Brisa/util/Upgrade/upgrade_decision.h"
#include "platform/base/json.h"

// Upgrade information as a configuration CGI might send it, decided for a user who asked and one who did not.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Zuz::UpgradeUtil;
  const auto root = platform::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!root.ok()) return 0;
  for (const bool byUser : {false, true}) {
    DecisionInputs inputs;
    inputs.currentProto = 50209;
    inputs.byUser = byUser;
    inputs.selfId = 563;
    inputs.nowHour = 2026122815;
    const Decision decision = DecideUpgrade(*root, inputs);
    if (decision.ShowsWindow() && decision.offer.description.empty()) __builtin_trap();
  }
  return 0;
}
