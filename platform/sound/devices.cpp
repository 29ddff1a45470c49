#include "platform/sound/devices.h"

#include <algorithm>
#include <cmath>

#include "platform/sound/catalogue.h"

namespace platform::sound {
namespace {

using Entry = Catalogue::Entry;

std::optional<Entry> FindEntryIf(const std::function<bool(const Endpoint&)>& matches) {
  for (Entry& entry : Catalogue::Get().Entries()) {
    if (matches(entry.endpoint)) return std::move(entry);
  }
  return std::nullopt;
}

std::optional<Entry> FindEntry(DeviceId id, Side side) {
  return FindEntryIf([=](const Endpoint& endpoint) { return endpoint.id == id && endpoint.side == side; });
}

std::optional<Entry> FindLoopback() {
  return FindEntryIf([](const Endpoint& endpoint) { return endpoint.unique_id == kLoopbackSink; });
}

// The server has twin calls for sinks and sources.
template <typename Call, typename... Values>
bool Set(const Endpoint& endpoint, Call on_sink, Call on_source, Values... values) {
  const Call call = endpoint.side == Side::kOutput ? on_sink : on_source;
  return Catalogue::Get().Change([&](pa_context* context, pa_context_success_cb_t done, void* result) {
    return call(context, endpoint.unique_id.c_str(), values..., done, result);
  });
}

// Keeps the balance between the channels.
bool SetLoudestChannel(DeviceId id, Side side, pa_volume_t volume) {
  auto entry = FindEntry(id, side);
  return entry && Set(entry->endpoint, pa_context_set_sink_volume_by_name, pa_context_set_source_volume_by_name,
                      pa_cvolume_scale(&entry->volume, volume));
}

}  // namespace

Endpoints ListEndpoints() { return EndpointsOf(Catalogue::Get().Entries()); }

std::string InputNameOf(const std::string& display_name) {
  for (const Endpoint& endpoint : ListEndpoints()) {
    if (endpoint.side == Side::kInput && endpoint.name == display_name) return endpoint.unique_id;
  }
  return {};
}

std::optional<Endpoint> FindEndpoint(DeviceId id, Side side) {
  const auto entry = FindEntry(id, side);
  return entry ? std::optional(entry->endpoint) : std::nullopt;
}

DeviceId DefaultDevice(Side side) {
  const auto entry =
      FindEntryIf([=](const Endpoint& endpoint) { return endpoint.is_default && endpoint.side == side; });
  return entry ? entry->endpoint.id : 0;
}

bool SetDefaultDevice(DeviceId id, Side side) {
  const auto endpoint = FindEndpoint(id, side);
  return endpoint && Set(*endpoint, pa_context_set_default_sink, pa_context_set_default_source);
}

bool SetVolume(DeviceId id, Side side, float volume) {
  return SetLoudestChannel(id, side, std::lround(std::clamp(volume, 0.0f, 1.0f) * PA_VOLUME_NORM));
}

bool SetVolumeDb(DeviceId id, Side side, float db) {
  return SetLoudestChannel(id, side, pa_sw_volume_from_dB(std::clamp(db, kMinVolumeDb, kMaxVolumeDb)));
}

bool SetMuted(DeviceId id, Side side, bool muted) {
  const auto endpoint = FindEndpoint(id, side);
  return endpoint && Set(*endpoint, pa_context_set_sink_mute_by_name, pa_context_set_source_mute_by_name, muted);
}

// Without "norewinds" an idle null sink renders two seconds ahead.
bool AddLoopbackDevice(const std::string& name) {
  if (FindLoopback()) return true;
  const std::string arguments = std::string("sink_name=") + kLoopbackSink +
                                " rate=48000 channels=2 norewinds=1 sink_properties='device.description=\"" + name +
                                "\"'";
  Catalogue::Get().Change([&](pa_context* context, pa_context_success_cb_t, void*) {
    return pa_context_load_module(context, "module-null-sink", arguments.c_str(), nullptr, nullptr);
  });
  return FindLoopback().has_value();
}

bool RemoveLoopbackDevice() {
  const auto loopback = FindLoopback();
  return !loopback || Catalogue::Get().Change([&](pa_context* context, pa_context_success_cb_t done, void* result) {
    return pa_context_unload_module(context, loopback->module, done, result);
  });
}

DeviceWatcher::DeviceWatcher(Callback on_change) : on_change_(std::move(on_change)) {
  Catalogue::Get().AddWatcher(&on_change_);
}

DeviceWatcher::~DeviceWatcher() { Catalogue::Get().RemoveWatcher(&on_change_); }

}  // namespace platform::sound
