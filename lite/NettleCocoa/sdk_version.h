#pragma once

namespace nettle {

// The SDK's version and build, "2.6" and "2", joined; the friendly form adds the edition.
inline constexpr char kSdkVersion[] = "2.6.2";
inline constexpr char kSdkFriendlyVersion[] = "2.6.2-OA";

}  // namespace nettle
