#include "platform/sound/catalogue.h"

#include <algorithm>

#include "platform/base/digest.h"

namespace platform::sound {
namespace {

using Entry = Catalogue::Entry;

struct Survey {
  std::string default_sink;
  std::string default_source;
  std::vector<Entry> entries;
};

std::string Text(const char* text) { return text ? text : ""; }

Transport TransportOf(const pa_proplist* properties) {
  const std::string bus = Text(pa_proplist_gets(properties, PA_PROP_DEVICE_BUS));
  const std::string form = Text(pa_proplist_gets(properties, PA_PROP_DEVICE_FORM_FACTOR));
  if (bus == "usb") return Transport::kUsb;
  if (bus == "bluetooth") return Transport::kBluetooth;
  if (form == "internal" || bus == "pci" || bus == "isa") return Transport::kBuiltIn;
  return bus.empty() && form.empty() ? Transport::kVirtual : Transport::kOther;
}

// Port names are free text, such as "analog-input-internal-mic" or "[Out] Headphones".
Port PortOf(std::string name, Side side) {
  for (char& letter : name) letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  const auto mentions = [&name](std::string_view word) { return name.find(word) != std::string::npos; };
  if (mentions("headphone") || mentions("headset")) {
    return side == Side::kInput ? Port::kHeadsetMicrophone : Port::kHeadphones;
  }
  if (side == Side::kInput) return mentions("internal") ? Port::kInternalMicrophone : Port::kNone;
  return mentions("speaker") ? Port::kInternalSpeaker : Port::kNone;
}

template <typename Info>
Entry EntryOf(const Info& info, Side side, const std::string& default_name) {
  const pa_volume_t volume = pa_cvolume_max(&info.volume);
  std::string card = Text(pa_proplist_gets(info.proplist, PA_PROP_DEVICE_BUS_PATH));
  if (card.empty() && info.card != PA_INVALID_INDEX)
    card = Text(pa_proplist_gets(info.proplist, PA_PROP_DEVICE_STRING));
  return {.endpoint = {.side = side,
                       .unique_id = info.name,
                       .name = Text(info.description),
                       .transport = TransportOf(info.proplist),
                       .port = PortOf(info.active_port ? info.active_port->name : "", side),
                       .sample_rate = static_cast<int>(info.sample_spec.rate),
                       .channels = info.sample_spec.channels,
                       .volume = static_cast<float>(volume) / PA_VOLUME_NORM,
                       .volume_db = std::clamp<float>(pa_sw_volume_to_dB(volume), kMinVolumeDb, kMaxVolumeDb),
                       .muted = info.mute != 0,
                       .is_default = info.name == default_name},
          .card = card.empty() ? info.name : card,
          .volume = info.volume,
          .module = info.owner_module};
}

void OnServerInfo(pa_context*, const pa_server_info* info, void* data) {
  if (!info) return;
  static_cast<Survey*>(data)->default_sink = Text(info->default_sink_name);
  static_cast<Survey*>(data)->default_source = Text(info->default_source_name);
}

void OnSink(pa_context*, const pa_sink_info* info, int /*last*/, void* data) {
  auto* survey = static_cast<Survey*>(data);
  if (info) survey->entries.push_back(EntryOf(*info, Side::kOutput, survey->default_sink));
}

// Comes after the sinks. The only monitor that is listed is the loopback's, as its input side.
void OnSource(pa_context*, const pa_source_info* info, int /*last*/, void* data) {
  auto* survey = static_cast<Survey*>(data);
  if (!info) return;
  Entry entry = EntryOf(*info, Side::kInput, survey->default_source);
  if (info->monitor_of_sink != PA_INVALID_INDEX) {
    const auto sink = std::ranges::find(survey->entries, Text(info->monitor_of_sink_name), &Entry::card);
    if (sink == survey->entries.end() || sink->card != kLoopbackSink) return;
    entry.card = sink->card;
    entry.endpoint.name = sink->endpoint.name;
  }
  survey->entries.push_back(std::move(entry));
}

DeviceId IdFor(const std::string& key) {
  constexpr DeviceId kFirstId = 2;
  constexpr DeviceId kIdRange = 1'000'000'000;
  return kFirstId + Crc32(key) % kIdRange;
}

}  // namespace

Endpoints EndpointsOf(const std::vector<Entry>& entries) {
  Endpoints endpoints;
  for (const Entry& entry : entries) endpoints.push_back(entry.endpoint);
  return endpoints;
}

Catalogue& Catalogue::Get() {
  static auto& catalogue = *new Catalogue;
  return catalogue;
}

Catalogue::Catalogue() : connection_("SoundEvents", [this] { OnLost(); }) {}

void Catalogue::OnLost() {
  if (connected_.exchange(false)) ScheduleRefresh();
}

bool Catalogue::Connect() {
  if (connection_.IsReady()) return true;
  if (!connection_.Connect()) return false;
  const auto on_event = [](pa_context*, pa_subscription_event_type_t, uint32_t, void* self) {
    static_cast<Catalogue*>(self)->ScheduleRefresh();
  };
  const auto subjects =
      pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER);
  pa_context_set_subscribe_callback(connection_.context(), on_event, this);
  return connection_.Complete(pa_context_subscribe(connection_.context(), subjects, nullptr, nullptr));
}

void Catalogue::ScheduleRefresh() {
  if (refresh_scheduled_.exchange(true)) return;
  thread_.Post([this] {
    refresh_scheduled_ = false;
    Refresh();
  });
}

std::vector<Entry> Catalogue::Query() {
  Survey survey;
  const bool answered =
      Connect() && connection_.Complete(pa_context_get_server_info(connection_.context(), OnServerInfo, &survey)) &&
      connection_.Complete(pa_context_get_sink_info_list(connection_.context(), OnSink, &survey)) &&
      connection_.Complete(pa_context_get_source_info_list(connection_.context(), OnSource, &survey));
  if (!answered) return {};
  AssignIds(survey.entries);

  std::map<DeviceId, size_t> rank;
  for (const Entry& entry : survey.entries) rank.emplace(entry.endpoint.id, rank.size());
  std::ranges::sort(survey.entries, {}, [&rank](const Entry& entry) {
    return std::pair(rank[entry.endpoint.id], entry.endpoint.side == Side::kOutput);
  });
  return std::move(survey.entries);
}

// The first endpoint on each side of a card gets the card's id; any further ones get their own.
void Catalogue::AssignIds(std::vector<Entry>& entries) {
  const auto claim = [&entries](Endpoint& endpoint, DeviceId id) {
    const bool taken = std::ranges::any_of(
        entries, [&](const Entry& other) { return other.endpoint.id == id && other.endpoint.side == endpoint.side; });
    if (endpoint.id == 0 && !taken) endpoint.id = id;
  };
  for (Entry& entry : entries) claim(entry.endpoint, ids_[entry.endpoint.unique_id]);
  for (Entry& entry : entries) {
    claim(entry.endpoint, IdFor(entry.card));
    for (DeviceId id = IdFor(entry.endpoint.unique_id); entry.endpoint.id == 0; ++id) claim(entry.endpoint, id);
    ids_[entry.endpoint.unique_id] = entry.endpoint.id;
  }
}

void Catalogue::Refresh() {
  constexpr std::chrono::seconds kRetryDelay{2};
  std::lock_guard connection_lock(connection_);
  std::vector<Entry> entries = Query();
  const Endpoints endpoints = EndpointsOf(entries);

  std::lock_guard lock(mutex_);
  const bool changed = endpoints != EndpointsOf(entries_);
  entries_ = std::move(entries);
  connected_ = connection_.IsReady();
  if (!connected_ && !watchers_.empty()) retry_.Start(kRetryDelay, [this] { Refresh(); });
  if (!changed) return;
  for (const auto* watcher : watchers_) (*watcher)(endpoints);
}

std::vector<Entry> Catalogue::Entries() {
  if (!connected_) thread_.PostAndWait([this] { Refresh(); });
  std::lock_guard lock(mutex_);
  return entries_;
}

bool Catalogue::Change(const Request& request) {
  int succeeded = 0;
  thread_.PostAndWait([&] {
    {
      const auto store = [](pa_context*, int success, void* result) { *static_cast<int*>(result) = success; };
      std::lock_guard lock(connection_);
      if (Connect()) connection_.Complete(request(connection_.context(), store, &succeeded));
    }
    Refresh();
  });
  return succeeded != 0;
}

void Catalogue::AddWatcher(const DeviceWatcher::Callback* watcher) {
  std::lock_guard lock(mutex_);
  watchers_.push_back(watcher);
  ScheduleRefresh();
}

void Catalogue::RemoveWatcher(const DeviceWatcher::Callback* watcher) {
  std::lock_guard lock(mutex_);
  std::erase(watchers_, watcher);
}

}  // namespace platform::sound
