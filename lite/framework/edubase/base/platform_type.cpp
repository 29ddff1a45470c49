/*
 * Holds one process-wide platform type and looks up its name and category in a fixed table. The
 * type is atomic, so one thread may set it while others read it.
 */
#include "lite/framework/edubase/base/platform_type.h"

#include <atomic>

#include "lite/framework/edubase/edudebug/check.h"

namespace BaseLib::Base {
namespace {

enum Category { kDesktop, kMobile, kPad };
// Indexed by Category, so the order of the two must agree: kPad is 2 and gives "pad".
constexpr const char* kCategoryNames[] = {"desktop", "mobile", "pad"};

struct Platform {
  ZUZ_PLATFORM_TYPE type;
  const char* name;
  Category category;
};

constexpr Platform kPlatforms[] = {
    {ZUZ_PLATFORM_WINDOWS, "windows", kDesktop}, {ZUZ_PLATFORM_MAC, "mac", kDesktop}, {ZUZ_PLATFORM_IPAD, "ipad", kPad},
    {ZUZ_PLATFORM_ANDROID, "android", kMobile},  {ZUZ_PLATFORM_IOS, "ios", kMobile},
};
constexpr unsigned kMissesPerReport = 50;

std::atomic<ZUZ_PLATFORM_TYPE> g_specPlatformType = ZUZ_PLATFORM_DEFAULT;

Platform Current(std::atomic<unsigned>& misses) {
  const ZUZ_PLATFORM_TYPE type = GetPlatformType();
  for (const Platform& platform : kPlatforms) {
    if (platform.type == type) return platform;
  }
  // Each caller passes its own count, so its misses 1, 51, 101 and so on report a fault and those
  // between stay silent.
  if (misses++ % kMissesPerReport == 0) ZUZ_FAULT();
  // For an unlisted type, kDesktop keeps the category a valid index into kCategoryNames.
  return {type, "unknow", kDesktop};
}

}  // namespace

void Privite::SetPlatformType(ZUZ_PLATFORM_TYPE type) { g_specPlatformType = type; }

ZUZ_PLATFORM_TYPE GetPlatformType() {
  const ZUZ_PLATFORM_TYPE type = g_specPlatformType;
  return type == ZUZ_PLATFORM_DEFAULT ? ZUZ_PLATFORM_MAC : type;
}

const char* GetPlatformName() {
  static std::atomic<unsigned> misses;
  return Current(misses).name;
}

int GetPlatformCategory() {
  static std::atomic<unsigned> misses;
  return Current(misses).category;
}

const char* GetPlatformCategoryName() { return kCategoryNames[GetPlatformCategory()]; }

}  // namespace BaseLib::Base
