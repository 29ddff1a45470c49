#pragma once

#include <QApplication>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/DllMain/application_host.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "tests/support/home.h"

namespace kestrel_fuzz {

// The home of the fuzz target's process, made by the first call.
inline void MakeHome() { static const test_support::ScopedProgramHome home; }

// The client's application and global context, once for a fuzz target, in a home of its own and off the screen.
// It has no channels, so nothing leaves the process.
inline CZuzContext* StartClient() {
  MakeHome();
  static int argc = 0;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(argc, nullptr);
  ZuzRuntime::Instance()->SetRunType(GetCoreApplication(), AppZuz);
  auto* global = new CZuzContext(nullptr, CZuzContext::kGlobalID, CZuzContext::kCourse);
  ZuzContextMgr::Instance()->setGlobalContext(global);
  return global;
}

}  // namespace kestrel_fuzz
