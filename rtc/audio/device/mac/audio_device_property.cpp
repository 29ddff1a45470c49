#include "rtc/audio/device/mac/audio_device_property.h"

#include <algorithm>
#include <cmath>

#include "rtc/mistra_base/cdn_config/global_cdn_config.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {
namespace {

using sound::Port;

sound::Side SideOf(DeviceDirection direction) {
  return direction == DeviceDirection::kCapture ? sound::Side::kInput : sound::Side::kOutput;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view word) {
  const auto lower = [](unsigned char letter) { return std::tolower(letter); };
  return word.empty() || !std::ranges::search(text, word, {}, lower, lower).empty();
}

bool IsOnList(std::string_view text, GlobalCdnConfig::TopLevelKey list) {
  return std::ranges::any_of(GlobalCdnConfig::GetStringInfoList(list),
                             [text](const std::string& keyword) { return ContainsIgnoringCase(text, keyword); });
}

}  // namespace

AudioDeviceProperty AudioDeviceProperty::GetDevice(uint32_t id, DeviceDirection direction) {
  return AudioDeviceProperty(sound::FindEndpoint(id, SideOf(direction)).value_or(sound::Endpoint()));
}

AudioDeviceProperty AudioDeviceProperty::GetSystemDefault(DeviceDirection direction) {
  return GetDevice(sound::DefaultDevice(SideOf(direction)), direction);
}

sound::Endpoint AudioDeviceProperty::Present() const {
  return IsValid() ? GetDevice(identity_.id, direction()).identity_ : sound::Endpoint();
}

void AudioDeviceProperty::FillProperties() {
  if (sound::Endpoint present = Present(); present.id != 0) identity_ = std::move(present);
}

bool AudioDeviceProperty::operator==(const AudioDeviceProperty& other) const {
  const auto key = [](const sound::Endpoint& e) {
    return std::tie(e.id, e.unique_id, e.name, e.port, e.transport, e.side);
  };
  return key(identity_) == key(other.identity_);
}

bool AudioDeviceProperty::IsHeadPhone() const {
  return ContainsIgnoringCase(GetUniqueID(), "headphone") || ContainsIgnoringCase(GetUniqueID(), "headset") ||
         identity_.port == Port::kHeadsetMicrophone || identity_.port == Port::kHeadphones;
}

bool AudioDeviceProperty::IsSoundCard() const {
  if (!IsValid() || IsHeadPhone() || IsVirtual()) return false;
  return IsOnList(GetUniqueID(), GlobalCdnConfig::kWindowsAudioExternalSoundcardDeviceVidpidWhitelist) ||
         IsOnList(GetName(), GlobalCdnConfig::kWindowsAudioExternalSoundcardDevcieNameWhitelist);
}

AudioDeviceType AudioDeviceProperty::GetAudioDeviceType() const {
  if (IsVirtual()) return AudioDeviceType::kVirtual;
  if (IsHeadPhone()) return AudioDeviceType::k3Point5mm;
  if (IsSoundCard()) return AudioDeviceType::kSoundcard;
  if (IsUSB()) return AudioDeviceType::kUsb;
  return IsBuiltIn() ? AudioDeviceType::kLabBuiltIn : AudioDeviceType::kUnknown;
}

bool AudioDeviceProperty::IsPaired(const AudioDeviceProperty& other) const {
  if (!IsValid() || !other.IsValid() || direction() == other.direction()) return false;
  if (GetName() == other.GetName()) return true;
  const Port input = (IsInput() ? *this : other).identity_.port;
  const Port output = (IsInput() ? other : *this).identity_.port;
  return IsBuiltIn() && other.IsBuiltIn() &&
         ((input == Port::kHeadsetMicrophone && output == Port::kHeadphones) ||
          (input == Port::kInternalMicrophone && output == Port::kInternalSpeaker));
}

AudioDeviceProperty AudioDeviceProperty::GetPairedDevice() const {
  AudioDeviceProperty paired;
  for (sound::Endpoint& endpoint : sound::ListEndpoints()) {
    if (AudioDeviceProperty candidate(std::move(endpoint)); IsPaired(candidate)) paired = std::move(candidate);
  }
  return paired;
}

unsigned AudioDeviceProperty::VolumeOf(const sound::Endpoint& endpoint) {
  return std::min<unsigned>(std::lround(endpoint.volume * MaxVolume()), MaxVolume());
}

void AudioDeviceProperty::SetVolume(unsigned volume) const {
  SetMute(volume == MinVolume());
  sound::SetVolume(identity_.id, identity_.side, static_cast<float>(volume) / MaxVolume());
}

// The codes are those that the log analysis knows.
std::string AudioDeviceProperty::ToString() const {
  constexpr std::string_view kSides[] = {"outp", "inpt"};
  constexpr std::string_view kPorts[] = {"", "imic", "emic", "ispk", "hdpn"};
  constexpr std::string_view kTransports[] = {"virt", "bltn", "usb ", "blue", ""};
  const auto code = [this](const auto& codes, auto value) { return IsValid() ? codes[static_cast<int>(value)] : ""; };
  return Format("device={} name={} uid={} {} {} {} samplerate={} channels={}", GetID(), GetName(), GetUniqueID(),
                code(kSides, identity_.side), code(kPorts, identity_.port), code(kTransports, identity_.transport),
                GetSampleRate(), GetChannels());
}

}  // namespace mistra::audio
