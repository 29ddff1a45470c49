#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::system {

// Generic passwords in the user's secret store, the desktop's Secret Service, which keeps them encrypted on the disk
// and unlocked with the user's login. An item is named by account and service and also carries a label and an
// accessibility text. Each call waits for the store's answer; any thread may call.
namespace secret_store {

// What the store answered. The codes other than kOk are negative; the message says what went wrong in words.
inline constexpr int kOk = 0;
inline constexpr int kItemNotFound = -25300;
inline constexpr int kUnavailable = -1;  // No store runs for this user, or none can be reached.
inline constexpr int kFailed = -2;       // The store refused or failed.

struct Answer {
  int code = kOk;
  std::string message;
  bool ok() const { return code == kOk; }
};

struct Item {
  std::string account;
  std::string service;
  std::string label;
  std::string accessibility;
};

// kOk when an item of this account and service exists; its secret is not read, so a locked store is not opened.
Answer Find(std::string_view account, std::string_view service);
// The secret of the item of this account and service, as stored.
Answer Read(std::string_view account, std::string_view service, std::string& secret);
// Adds an item; an item of the same account, service and accessibility is replaced.
Answer Add(const Item& item, std::string_view secret);
// Gives the item of this account, service and accessibility a new secret; kItemNotFound when there is none.
Answer Update(const Item& item, std::string_view secret);
// Removes the items of this service, only those of the account where one is given; kItemNotFound when there are none.
Answer Remove(std::string_view service, std::optional<std::string_view> account);

}  // namespace secret_store
}  // namespace platform::system
