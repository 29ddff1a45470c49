#pragma once

#include <optional>
#include <string>

#include "platform/desktop/window_list.h"
#include "rtc/video/types/geometry.h"
#include "rtc/video/types/handles.h"

namespace mistra::video {

using VykCWindowInfo = platform::desktop::WindowInfo;

// A display or window that can be shared. Its pictures are taken anew on every call, and are null when there is none.
struct VykCScreenSourceInfo {
  enum Type { kUnknown = -1, kWindow, kDisplay };

  // No larger than `thumbnailSize`, unless that is empty.
  ImageRef thumbnail() const;
  // These two have exactly the size asked for, with transparent bars.
  ImageRef fittedThumbnail() const;
  ImageRef icon() const;

  Type type = kUnknown;
  std::string sourceId;  // Decimal.
  std::string sourceName;
  std::optional<VykCWindowInfo> extInfo{};
  Size iconSize{};
  Size thumbnailSize{};
};

}  // namespace mistra::video
