#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The machine's sound devices. Any thread. Readers get a copy that is kept up to date; setters wait for the server and
// return whether it agreed.
namespace platform::sound {

// Above 1, the same in every run, and shared by the two sides of a card. 0 is no device.
using DeviceId = uint32_t;

enum class Side { kOutput, kInput };
enum class Transport { kVirtual, kBuiltIn, kUsb, kBluetooth, kOther };
enum class Port { kNone, kInternalMicrophone, kHeadsetMicrophone, kInternalSpeaker, kHeadphones };

inline constexpr float kMinVolumeDb = -60;
inline constexpr float kMaxVolumeDb = 0;

// One side of a device.
struct Endpoint {
  DeviceId id = 0;
  Side side = Side::kOutput;
  std::string unique_id;
  std::string name;
  Transport transport = Transport::kVirtual;
  Port port = Port::kNone;
  int sample_rate = 0;
  int channels = 0;
  float volume = 0;  // The position of the desktop's slider, where 1 is 100%.
  float volume_db = kMinVolumeDb;
  bool muted = false;
  bool is_default = false;

  bool operator==(const Endpoint&) const = default;
};

using Endpoints = std::vector<Endpoint>;

// The input side of a device comes before its output side. Monitors of outputs are left out.
Endpoints ListEndpoints();
std::optional<Endpoint> FindEndpoint(DeviceId id, Side side);
DeviceId DefaultDevice(Side side);

// The server's name of the input whose display name, as the SDK lists microphones, is this one; empty when none is.
std::string InputNameOf(const std::string& display_name);

bool SetDefaultDevice(DeviceId id, Side side);
bool SetVolume(DeviceId id, Side side, float volume);
bool SetVolumeDb(DeviceId id, Side side, float db);
bool SetMuted(DeviceId id, Side side, bool muted);

// A virtual device whose input side hears what is played into its output side. There is at most one, and it outlives
// the process. Removing it moves its players to the default device.
bool AddLoopbackDevice(const std::string& name);
bool RemoveLoopbackDevice();

// Reports the new list after every change for as long as it lives. The callback runs on the server connection's thread
// and must do no more than hand the list on.
class DeviceWatcher {
 public:
  using Callback = std::function<void(const Endpoints&)>;

  explicit DeviceWatcher(Callback on_change);
  DeviceWatcher(const DeviceWatcher&) = delete;
  DeviceWatcher& operator=(const DeviceWatcher&) = delete;
  ~DeviceWatcher();

 private:
  const Callback on_change_;
};

}  // namespace platform::sound
