#pragma once

#include "rtc/mistra_base/model_downloader/model_sign_verifier.h"

namespace mistra {

// The signature file lists the files with their MD5 digests, signed with ECDSA over P-256 and SHA-1. The public key is
// a deployment setting. Any thread.
class GeneralModelSignVerifier final : public ModelSignVerifierInterface {
 public:
  std::optional<std::vector<std::string>> GetVerifiedFilesName(const fs::path& model_dir,
                                                               const std::string& sign_file_name) override;
};

}  // namespace mistra
