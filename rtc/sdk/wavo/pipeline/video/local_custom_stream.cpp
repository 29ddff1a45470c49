#include "rtc/sdk/wavo/pipeline/video/local_custom_stream.h"

#include "rtc/mistra_base/time/presentation_timestamp.h"
#include "rtc/wavo/engine.h"

namespace mistra::wavo {

std::shared_ptr<LocalCustomStream> LocalCustomStream::Create(RoomContext context) {
  return std::shared_ptr<LocalCustomStream>(new LocalCustomStream(std::move(context)));
}

void LocalCustomStream::EnablePublish(bool enable) {
  if (std::exchange(publish_enabled_, enable) == enable) return;
  // What was meant for one room must not reach the next.
  if (!enable) stash_.Clear();
  UpdateState();
}

void LocalCustomStream::Mute(bool mute) {
  if (std::exchange(muted_, mute) != mute) UpdateState();
}

void LocalCustomStream::UpdateState() {
  if (!context_.engine) return;
  constexpr auto kType = StreamType::kCustomData;
  const bool published = publish_enabled_ && !muted_;
  context_.NotifyMonitorEvent(CreateEventReport(EventID::kLocalVideoState, "", published ? 0 : 1, {}, kType));
  if (published) {
    context_.engine->CreateVideoChannel(weak_from_this(), kType);
  } else {
    context_.engine->DestroyChannel(kType);
    channel_.reset();
  }
}

void LocalCustomStream::SendCustomData(CopyOnWriteBuffer data) {
  auto frame = std::make_unique<video::VideoFrame>(std::move(data));
  frame->pts = frame->dts = PTS::NowMs();
  frame->profile = video::VideoProfile::kHigh;
  frame->frame_index = next_frame_index_++;
  if (!channel_) {
    stash_.Add(std::move(frame));
    return;
  }
  stash_.SendTo(*channel_);
  channel_->SendFrame(std::move(frame));
}

}  // namespace mistra::wavo
