#pragma once

#include <filesystem>

namespace platform::net {}
namespace platform::task {}

// Short names for what the SDK uses everywhere.
namespace mistra {

namespace fs = std::filesystem;
namespace net = platform::net;
namespace task = platform::task;

}  // namespace mistra
