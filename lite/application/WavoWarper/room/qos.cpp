// The server's quality control passes the client on its way to the SDK's streams, and the client may read and set the
// camera stream's size and QP range.

#include <fmt/format.h>

#include "lite/application/WavoWarper/room/wavo_video_room.h"
#include "lite/framework/edubase/edudebug/trace.h"

using namespace mistra;

namespace {

constexpr int kMain = 0;
constexpr int kSub = 1;
// The SDK sends its sound as Opus, whatever it is asked to prefer.
constexpr unsigned kOpusCodecType = 4102;
constexpr unsigned kSentChannels = 1;

IVideoRoomControllerCallBack::SDKVideoQosType QosTypeOf(int streamType) {
  using Client = IVideoRoomControllerCallBack;
  switch (streamType) {
    case WavoVideoStreamTypeSmall:
      return Client::VideoQos_Small;
    case WavoVideoStreamTypeSub:
      return Client::VideoQos_Sub;
    default:
      return Client::VideoQos_Main;
  }
}

}  // namespace

// Once: the SDK's room object lives as long as this one.
void CWavoVideoRoom::ListenToQosPushes() {
  const auto address = reinterpret_cast<uintptr_t>(static_cast<IWavoQosPushListener*>(this));
  getWavoCloud()->callExperimentalAPI(
      fmt::format(R"({{"api":"setQosPushListener","params":{{"listener":{}}}}})", address).c_str());
}

// Any thread. An unused record for a stream that has no encoder settings yet.
tagViewStruct CWavoVideoRoom::ViewOfStream(bool isSubStream) const {
  const std::optional<EncoderPlan> plan = m_plans.Get()[isSubStream ? kSub : kMain];
  if (!plan) return {};
  return {.codecType = 0,
          .width = unsigned(plan->size.width()),
          .height = unsigned(plan->size.height()),
          .inUse = 1,
          .minQP = unsigned(plan->minQp),
          .maxQP = unsigned(plan->maxQp)};
}

// Any thread. A new range reaches the encoder from the main thread.
void CWavoVideoRoom::AdoptQpOfView(bool isSubStream, const tagViewStruct& view) {
  if (view.inUse == 0 || view.width == 0 || view.minQP > view.maxQP) return;
  const std::pair<int, int> qp(view.minQP, view.maxQP);
  const int stream = isSubStream ? kSub : kMain;
  const std::optional<EncoderPlan> plan = m_plans.Get()[stream];
  if (plan && std::pair(plan->minQp, plan->maxQp) == qp) return;
  const bool changed =
      m_qosOverrides.Update([&](auto& overrides) { return std::exchange(overrides[stream].qp, qp) != qp; });
  if (!changed) return;
  ZUZ_INFO("WAVO Qos: {} stream QP {}-{}", isSubStream ? "sub" : "main", qp.first, qp.second);
  Post(0, [this] { ReapplyEncodeRequests(); });
}

// The SDK's signal thread.
void CWavoVideoRoom::onVideoQosPush(WavoVideoQosData& data) {
  const bool isSubStream = data.streamType == WavoVideoStreamTypeSub;
  tagViewStruct view = ViewOfStream(isSubStream);
  unsigned bitrate = data.bitrateKbps;
  unsigned width = data.width;
  unsigned height = data.height;
  unsigned fps = data.fps;
  m_pCallback.Call(
      [&](Client& client) { client.OnVideoQosPush(QosTypeOf(data.streamType), bitrate, width, height, fps, &view); });
  data = {.streamType = data.streamType, .bitrateKbps = bitrate, .width = width, .height = height, .fps = fps};
  AdoptQpOfView(isSubStream, view);
}

// The SDK's signal thread. The SDK takes a new bitrate and sample rate; flags, codec and channels are for the client to
// see only.
void CWavoVideoRoom::onAudioQosPush(WavoAudioQosData& data) {
  bool flags[5] = {};
  unsigned codecType = kOpusCodecType;
  unsigned bitrate = data.bitrateBps;
  unsigned sampleRate = data.sampleRate;
  unsigned channels = kSentChannels;
  m_pCallback.Call([&](Client& client) {
    client.OnAudioQosPush(flags[0], flags[1], flags[2], flags[3], flags[4], codecType, bitrate, sampleRate, channels);
  });
  data.bitrateBps = bitrate;
  data.sampleRate = sampleRate;
}

int CWavoVideoRoom::GetOrSetNewQosValue(bool get, tagAudioControl*, tagVideoControl* video) {
  ZUZ_REQUIRE(video, 0);
  if (get) {
    video->bigViewValues = ViewOfStream(false);
    video->bigView = video->bigViewValues.inUse != 0 ? &video->bigViewValues : nullptr;
    return 1;
  }
  if (!video->bigView) return 1;
  const tagViewStruct& view = *video->bigView;
  ZUZ_REQUIRE(view.minQP <= view.maxQP, 0);
  m_qosOverrides.Update([&](auto& overrides) {
    QosOverride& main = overrides[kMain];
    if (view.width > 0 && view.height > 0) main.size = QSize(int(view.width), int(view.height));
    main.qp = std::pair<int, int>(view.minQP, view.maxQP);
  });
  ZUZ_INFO("WAVO Qos: main stream {}x{} QP {}-{}", view.width, view.height, view.minQP, view.maxQP);
  ReapplyEncodeRequests();
  return 1;
}
