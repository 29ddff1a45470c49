#pragma once

#include <QString>

namespace Zuz::Core {

inline constexpr int kVersionMajor = 4;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionPatch = 3;
inline constexpr int kBuildNumber = 1003;
inline constexpr int kProtoVersion = 50209;

int Ver_GetProtoVer();
// "4.0.3.1003", with " Beta" after it for a beta package.
QString Ver_GetBuildVerString();
QString Ver_GetAppShortName();
QString GetDomainString();
inline QString GetComputerProdectAndSystemInfoString() { return {}; }

namespace FrameworkPrivite {
void SetCurrentPkgIsBetaVer(bool beta);
void LogVersion(const char* occasion);
}  // namespace FrameworkPrivite

}  // namespace Zuz::Core
