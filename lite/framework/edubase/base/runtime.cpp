/*
 * Sets and checks the record of the running client, one constant-initialised object that is usable
 * even while other statics are being constructed.
 */
#include "lite/framework/edubase/base/runtime.h"

#include "lite/framework/edubase/edudebug/check.h"

ZuzRuntime* ZuzRuntime::Instance() {
  static constinit ZuzRuntime runtime;
  return &runtime;
}

void ZuzRuntime::SetRunType(BaseLib::ICoreApplicationHost* host, AppRunType type) {
  ZUZ_CHECK(m_pCoreAppHost == nullptr);
  // The host goes first, so a thread that sees the new run type also sees the host.
  m_pCoreAppHost = host;
  m_appRunType = type;
}

AppRunType ZuzRuntime::CheckedRunType() const {
  ZUZ_CHECK(m_appRunType != AppNull);
  return m_appRunType;
}

bool ZuzRuntime::IsEither(AppRunType one, AppRunType other) const {
  const AppRunType type = CheckedRunType();
  return type == one || type == other;
}
