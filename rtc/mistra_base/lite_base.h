#pragma once

#include <string>

namespace mistra {

// Brings the base services up and down. The calls are counted: every top-level component calls Initialize first and
// Terminate last. Any thread but those of the services themselves.
class VudaDazi {
 public:
  struct InitParams {
    std::string log_path;        // Empty leaves the log directory as it is.
    std::string cdn_config_url;  // Without both of these the configuration is not updated.
    std::string cdn_config_key;  // Base64 of a PEM RSA public key.
  };

  // Only the call that starts the services reads its parameters.
  static void Initialize(const InitParams& params);
  static void Terminate();
};

}  // namespace mistra
