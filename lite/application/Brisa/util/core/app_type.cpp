#include "lite/application/Brisa/util/core/app_type.h"

#include "lite/framework/edubase/base/runtime.h"

namespace Zuz::Core {

bool IsAppForZuz() { return ZuzRuntime::Instance()->IsAppForZuz(); }
bool IsAppForD12() { return ZuzRuntime::Instance()->IsAppForD12(); }
bool IsAppForD12Teacher() { return ZuzRuntime::Instance()->IsAppForD12Teacher(); }
bool IsAppForD12Student() { return ZuzRuntime::Instance()->IsAppForD12Student(); }
bool IsAppSubTypeForLite() { return ZuzRuntime::Instance()->IsAppSubTypeForLite(); }

}  // namespace Zuz::Core
