/*
 * Starts a private session bus, then a secret store on it, and finally points this process at the
 * bus. Each daemon must own its name on the bus before the constructor goes on; the destructor
 * undoes the steps in reverse.
 */
#include "tests/support/secret_service.h"

#include <map>
#include <stdexcept>

namespace test_support {

SecretService::SecretService(const std::filesystem::path& folder) : address_("unix:path=" + (folder / "bus").string()) {
  std::filesystem::create_directories(folder / "run");
  std::filesystem::permissions(folder / "run", std::filesystem::perms::owner_all);
  bus_ = std::make_unique<ChildProcess>(
      Command{"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address_});
  // Given to the helper commands and the store directly, as this process keeps its own environment
  // until both daemons are up.
  const std::map<std::string, std::string> environment = {{"DBUS_SESSION_BUS_ADDRESS", address_},
                                                          {"HOME", folder.string()},
                                                          {"XDG_DATA_HOME", (folder / "data").string()},
                                                          {"XDG_RUNTIME_DIR", (folder / "run").string()}};
  // While the bus is not yet reachable, dbus-send fails without printing the reply, which reads as
  // not owned, so the wait simply tries again.
  const auto owned = [&](const char* name) {
    return RunCommand({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                       "org.freedesktop.DBus.NameHasOwner", std::string("string:") + name},
                      {environment})
               .output.find("boolean true") != std::string::npos;
  };
  if (!WaitFor([&] { return owned("org.freedesktop.DBus"); })) throw std::runtime_error("the bus did not start");
  // Started before anybody asks for the store, so that the bus does not start a locked one of its own.
  store_ = std::make_unique<ChildProcess>(
      Command{"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
      ProcessOptions{environment, folder, "login password"});
  if (!WaitFor([&] { return owned("org.freedesktop.secrets"); })) {
    throw std::runtime_error("the secret store did not start: " + store_->Errors());
  }
  // Comes last, so a failed start leaves the variable untouched.
  environment_.emplace("DBUS_SESSION_BUS_ADDRESS", address_);
}

SecretService::~SecretService() {
  // The variable stops naming the bus before the daemons end, and the store ends while its bus
  // still runs.
  environment_.reset();
  store_.reset();
  bus_.reset();
}

}  // namespace test_support
