#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/process.h"
#include "tests/support/scoped_environment.h"

namespace test_support {

// A session bus of the test's own with an unlocked secret store on it, as a desktop session has after the user's
// login. DBUS_SESSION_BUS_ADDRESS names that bus while this object lives. Its items live in the folder given.
class SecretService {
 public:
  explicit SecretService(const std::filesystem::path& folder);
  SecretService(const SecretService&) = delete;
  SecretService& operator=(const SecretService&) = delete;
  ~SecretService();

  const std::string& address() const { return address_; }

 private:
  std::string address_;
  std::unique_ptr<ChildProcess> bus_, store_;
  std::optional<ScopedEnvironment> environment_;
};

}  // namespace test_support
