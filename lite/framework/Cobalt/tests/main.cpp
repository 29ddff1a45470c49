#include "lite/framework/Cobalt/container/cobalt.h"
#include "platform/system/folders.h"
#include "tests/support/home.h"

// This program is its own launcher, so every page of the tests runs in a helper that RunWebHelper started.
int main(int argc, char** argv) {
  if (Cobalt::GetProcessType({argc, argv}) != BrowserProcess) return RunWebHelper(argc, argv);
  setenv("QTWEBENGINEPROCESS_PATH", platform::system::ExecutablePath().c_str(), 1);
  return test_support::RunTests(argc, argv);
}
