#pragma once

// Which edition of the client this process is. Fixed at start-up.
namespace Zuz::Core {

bool IsAppForZuz();
bool IsAppForD12();
bool IsAppForD12Teacher();
bool IsAppForD12Student();
bool IsAppSubTypeForLite();

}  // namespace Zuz::Core
