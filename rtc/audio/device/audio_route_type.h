/*
 * Names the kinds of audio route and answers simple questions about them, all at compile time
 * except for the text form.
 */
#pragma once

#include <cstdint>
#include <string>

namespace mistra::audio {

enum class AudioRouteType : int32_t { kUnknown, kEarPhone, kSpeakerPhone, kWiredHeadset, kBluetoothHeadset };

inline std::string AudioRouteTypeToString(AudioRouteType type) {
  constexpr const char* kNames[] = {"kUnknown", "kEarPhone", "kSpeakerPhone", "kWiredHeadset", "kBluetoothHeadset"};
  // A negative value becomes a huge size_t, so the one comparison below catches both ends: -1 and
  // 5 both give "InvalidType". The names must keep the order of the enumerators.
  const auto index = static_cast<size_t>(type);
  return index < std::size(kNames) ? kNames[index] : "InvalidType";
}

constexpr bool IsDeviceReceiver(AudioRouteType type) { return type == AudioRouteType::kEarPhone; }
constexpr bool IsDeviceSpeaker(AudioRouteType type) { return type == AudioRouteType::kSpeakerPhone; }
constexpr bool IsDeviceWiredHeadset(AudioRouteType type) { return type == AudioRouteType::kWiredHeadset; }
constexpr bool IsDeviceBluetooth(AudioRouteType type) { return type == AudioRouteType::kBluetoothHeadset; }
constexpr bool IsDeviceHeadset(AudioRouteType type) { return IsDeviceWiredHeadset(type) || IsDeviceBluetooth(type); }

}  // namespace mistra::audio
