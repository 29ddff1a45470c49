#pragma once

#include <string>
#include <vector>

namespace platform::system {

enum class AdministratorResult { kSucceeded, kFailed, kCancelled, kNotAuthorized };

// Asks the user for an administrator's password, runs the command with those rights and waits for its end.
AdministratorResult RunAsAdministrator(std::vector<std::string> command);

}  // namespace platform::system
