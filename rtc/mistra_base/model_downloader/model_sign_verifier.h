#pragma once

#include <optional>
#include <string>
#include <vector>

#include "rtc/mistra_base/aliases.h"

namespace mistra {

class ModelSignVerifierInterface {
 public:
  virtual ~ModelSignVerifierInterface() = default;

  // The files of the directory that the signature file vouches for, in its order; nothing if there are none. Blocks.
  virtual std::optional<std::vector<std::string>> GetVerifiedFilesName(const fs::path& model_dir,
                                                                       const std::string& sign_file_name) = 0;
};

}  // namespace mistra
