#pragma once

// The platform as servers and pages know it. This client presents itself as "mac".

enum ZUZ_PLATFORM_TYPE : int {
  ZUZ_PLATFORM_DEFAULT = 0,  // Counts as ZUZ_PLATFORM_MAC.
  ZUZ_PLATFORM_WINDOWS = 1,
  ZUZ_PLATFORM_MAC = 4,
  ZUZ_PLATFORM_IPAD = 10,
  ZUZ_PLATFORM_ANDROID = 11,
  ZUZ_PLATFORM_IOS = 12,
};

namespace BaseLib::Base {

ZUZ_PLATFORM_TYPE GetPlatformType();
const char* GetPlatformName();
// 0 "desktop", 1 "mobile", 2 "pad".
int GetPlatformCategory();
const char* GetPlatformCategoryName();

inline bool IsCurPlatformType_Mac() { return GetPlatformType() == ZUZ_PLATFORM_MAC; }
inline bool IsCurPlatformType_Windows() { return GetPlatformType() == ZUZ_PLATFORM_WINDOWS; }

namespace Privite {
void SetPlatformType(ZUZ_PLATFORM_TYPE type);
}

}  // namespace BaseLib::Base
