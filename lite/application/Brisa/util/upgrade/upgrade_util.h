#pragma once

class CCoreControllerBase;

// Where the main windows ask for an upgrade. The client does not upgrade itself, so neither has an effect.
namespace Zuz::UpgradeUtil {

inline void CheckUpgrade(CCoreControllerBase*, bool /*byUser*/, bool /*mayBeginClass*/) {}
inline void TryReportLastUpgrade(CCoreControllerBase*) {}

}  // namespace Zuz::UpgradeUtil
