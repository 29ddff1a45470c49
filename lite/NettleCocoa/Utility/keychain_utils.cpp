#include "lite/NettleCocoa/Utility/keychain_utils.h"

#include "platform/system/secret_store.h"

namespace nettle {
namespace store = platform::system::secret_store;
namespace {

bool Fail(BghKeychainUtils::Error* error, int code, std::string words) {
  if (error) *error = NettleError{NettleErrorDomain, code, std::move(words)};
  return false;
}

bool Fail(BghKeychainUtils::Error* error, const store::Answer& answer) {
  return Fail(error, answer.code, answer.message);
}

bool MissingArgument(BghKeychainUtils::Error* error) {
  return Fail(error, NettleErrorKeychainUtils, "account, password and service are needed");
}

bool Succeed(BghKeychainUtils::Error* error) {
  if (error) error->reset();
  return true;
}

}  // namespace

std::optional<std::string> BghKeychainUtils::getPasswordForUsername(std::string_view username,
                                                                    std::string_view serviceName, Error* error) {
  if (username.empty() || serviceName.empty()) return MissingArgument(error), std::nullopt;
  // Whether the item exists is asked first, so that a missing item is a plain answer rather than an error.
  if (const store::Answer found = store::Find(username, serviceName); !found.ok()) {
    if (found.code == store::kItemNotFound) return Succeed(error), std::nullopt;
    return Fail(error, found), std::nullopt;
  }
  std::string password;
  if (const store::Answer read = store::Read(username, serviceName, password); !read.ok()) {
    // Gone between the two questions, or kept without data.
    if (read.code == store::kItemNotFound)
      return Fail(error, NettleErrorKeychainUtils, "no password data"), std::nullopt;
    return Fail(error, read), std::nullopt;
  }
  Succeed(error);
  return password;
}

bool BghKeychainUtils::storeUsername(std::string_view username, std::string_view password, std::string_view serviceName,
                                     bool updateExisting, Error* error) {
  return storeUsername(username, password, serviceName, updateExisting, BghKeychainAccessibleAlways, error);
}

bool BghKeychainUtils::storeUsername(std::string_view username, std::string_view password, std::string_view serviceName,
                                     bool updateExisting, std::string_view accessibility, Error* error) {
  if (username.empty() || password.empty() || serviceName.empty()) return MissingArgument(error);
  Error readError;
  const std::optional<std::string> existing = getPasswordForUsername(username, serviceName, &readError);
  if (readError) return Fail(error, readError->code, readError->localizedDescription);
  const store::Item item{std::string(username), std::string(serviceName), std::string(serviceName),
                         std::string(accessibility)};
  if (existing) {
    if (!updateExisting || *existing == password) return Succeed(error);
    const store::Answer updated = store::Update(item, password);
    return updated.ok() ? Succeed(error) : Fail(error, updated);
  }
  const store::Answer added = store::Add(item, password);
  return added.ok() ? Succeed(error) : Fail(error, added);
}

bool BghKeychainUtils::deleteItemForUsername(std::string_view username, std::string_view serviceName, Error* error) {
  if (username.empty() || serviceName.empty()) return MissingArgument(error);
  const store::Answer removed = store::Remove(serviceName, username);
  return removed.ok() ? Succeed(error) : Fail(error, removed);
}

bool BghKeychainUtils::purgeItemsForServiceName(std::string_view serviceName, Error* error) {
  if (serviceName.empty()) return MissingArgument(error);
  const store::Answer removed = store::Remove(serviceName, std::nullopt);
  return removed.ok() ? Succeed(error) : Fail(error, removed);
}

}  // namespace nettle
