#pragma once

// From the object API's numbers to the SDK's enumerations. A number outside a table takes its first entry.

#include <algorithm>
#include <array>

#include "rtc/sdk/wavo/pipeline/pipeline_interface.h"

namespace mistra::wavo {

template <class T, size_t Size>
constexpr T EntryOf(const std::array<T, Size>& table, int index) {
  return table[size_t(index) < Size ? index : 0];
}

// What `convert` makes of each item.
template <class Item, class Convert>
auto ConvertEach(const std::vector<Item>& items, Convert convert) {
  std::vector<std::invoke_result_t<Convert, const Item&>> converted;
  std::ranges::transform(items, std::back_inserter(converted), convert);
  return converted;
}

inline WavoVideoStreamType ConvertStreamType(int type) { return WavoVideoStreamType(type); }

inline ::wavo::StreamType ConvertStreamTypeToNetwork(int type) {
  using enum ::wavo::StreamType;
  return EntryOf(std::array{kBigStream, kSmallStream, kSubStream}, type);
}

// To degrees.
inline int ConvertRoation(int rotation) { return EntryOf(std::array{0, 90, 180, 270}, rotation); }

inline video::FillMode ConvertFillMode(int mode) { return mode == 0 ? video::FillMode::kFill : video::FillMode::kFit; }
inline video::MirrorMode ConvertMirrorMode(int type) { return video::MirrorMode(type); }
inline video::GSensorMode ConvertGSensorMode(int mode) { return video::GSensorMode(mode); }

inline video::PixelFormat ConvertPixelFormat(int format) {
  using enum video::PixelFormat;
  return EntryOf(std::array{kUnknown, kI420, kNv12, kNv12, kNv12, kNv12, kBgra, kBgra}, format);
}

inline video::BufferType ConvertBufferType(int type) {
  using enum video::BufferType;
  return EntryOf(std::array{kPixelBuffer, kPixelBuffer, kByteBuffer, kTexture2D}, type);
}

// To the public level.
inline int ConvertLogLevel(LogSetting::LogLevel level) { return EntryOf(std::array{0, 2, 3, 4, 5, 6}, int(level)); }

}  // namespace mistra::wavo
