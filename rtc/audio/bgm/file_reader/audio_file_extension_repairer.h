#pragma once

#include "rtc/mistra_base/aliases.h"

namespace mistra::audio {

// Gives a local file that has no suffix a second name that ends in ".mp3", for as long as this object lives. The name
// lies in a private folder of its own.
class VykCAudioFileExtensionRepairer {
 public:
  explicit VykCAudioFileExtensionRepairer(fs::path raw_path);
  VykCAudioFileExtensionRepairer(const VykCAudioFileExtensionRepairer&) = delete;
  ~VykCAudioFileExtensionRepairer();

  // The raw path when it needs no repair, or none could be made.
  const fs::path& repairedFilePath() const { return link_.empty() ? raw_path_ : link_; }

 private:
  void CreateHardLink(const fs::path& file);

  const fs::path raw_path_;
  fs::path folder_;
  fs::path link_;
};

}  // namespace mistra::audio
