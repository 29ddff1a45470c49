#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lite/NettleCocoa/Interface/nettle_exception.h"
#include "lite/NettleCocoa/constants.h"

namespace nettle {

inline constexpr int NettleErrorKeychainUtils = 104;
// The accessibility that items get unless the caller names another.
inline constexpr char BghKeychainAccessibleAlways[] = "kSecAttrAccessibleAlways";

// Generic passwords of the user's secret store, named by account (the user name) and service. An empty text counts
// as missing. Failures are told only through the error, which is set when given and cleared by a success.
class BghKeychainUtils {
 public:
  // Its code is the SDK's own, or the secret store's status.
  using Error = std::optional<NettleError>;

  // No item is no error.
  static std::optional<std::string> getPasswordForUsername(std::string_view username, std::string_view serviceName,
                                                           Error* error = nullptr);
  // An item with this password already counts as stored, and so does any item when updating is not asked for.
  static bool storeUsername(std::string_view username, std::string_view password, std::string_view serviceName,
                            bool updateExisting, Error* error = nullptr);
  static bool storeUsername(std::string_view username, std::string_view password, std::string_view serviceName,
                            bool updateExisting, std::string_view accessibility, Error* error = nullptr);
  static bool deleteItemForUsername(std::string_view username, std::string_view serviceName, Error* error = nullptr);
  static bool purgeItemsForServiceName(std::string_view serviceName, Error* error = nullptr);
};

}  // namespace nettle
