/*
 * Turns pipeline events and media frames into calls on the application's callbacks. Events are
 * converted to the public structures and handed to Fire, which visits the registered callbacks
 * without holding a lock. Audio and preprocessing frames go to a single callback each, whose lock
 * is held during the call, while rendered frames go to the callback registered for their user.
 * Many public structures merely point into the pipeline's data or into local lists, so what a
 * callback receives is valid until it returns.
 */
#include "rtc/sdk/wavo/cpp/cloud_pipeline_client.h"

#include <algorithm>

#include "rtc/sdk/wavo/cpp/media_conversions.h"
#include "rtc/sdk/wavo/extra_audio_data.h"

namespace mistra {
namespace {

// Applications are promised null for an empty list, which is what an empty vector's data is.
template <class Item, class Convert>
auto ConvertAll(const std::vector<Item>& items, Convert convert) {
  // The element type follows from the converter's result, so one template serves the volume,
  // quality and statistics lists.
  std::vector<std::invoke_result_t<Convert, const Item&>> converted;
  std::ranges::transform(items, std::back_inserter(converted), convert);
  return converted;
}

// The id is borrowed from info, which must outlive the result. The callers here convert elements
// of a list they were given by reference and finish with them before they return.
WavoQualityInfo ToExternalQuality(const wavo::WavoQualityInfo& info) {
  return {info.user_id.c_str(), WavoQuality(info.quality)};
}

WavoVolumeInfo ToExternalVolume(const wavo::WavoVolumeInfo& info) {
  return {info.user_id.c_str(), info.volume, uint32_t(info.vad)};
}

}  // namespace

using Client = WavoCloud::WavoCloudPipelineClient;

void Client::AddCallback(Callback* callback) {
  const std::lock_guard lock(callbacks_lock_);
  // A second registration of the same callback changes nothing, so it still gets one call per
  // event.
  if (std::ranges::count(callbacks_, callback) == 0) callbacks_.push_back(callback);
}

void Client::RemoveCallback(Callback* callback) {
  const std::lock_guard lock(callbacks_lock_);
  // An unknown callback is ignored. The lock is not held while callbacks run, so this does not
  // wait for a call that another thread has already begun.
  std::erase(callbacks_, callback);
}

std::vector<IWavoCloudCallback*> Client::Callbacks() {
  // The copy lets Fire walk the list while callbacks change the real one. A callback added during
  // an event is not in the copy and first hears of the next event.
  const std::lock_guard lock(callbacks_lock_);
  return callbacks_;
}

bool Client::IsRegistered(Callback* callback) {
  // Fire asks this just before a call, because its copy of the list may be out of date by then.
  const std::lock_guard lock(callbacks_lock_);
  return std::ranges::count(callbacks_, callback) != 0;
}

void Client::SetUserCustomRenderCallback(const std::string& user_id, IWavoVideoRenderCallback* callback) {
  const std::lock_guard lock(callbacks_lock_);
  if (callback) {
    // A later callback for the same user replaces the earlier one, so a user has at most one.
    render_callbacks_[user_id] = callback;
  } else {
    render_callbacks_.erase(user_id);
  }
}

IWavoVideoRenderCallback* Client::RenderCallbackOf(Text user_id) {
  // The lock ends with the lookup, before the callback runs, so a render callback may itself
  // register or remove render callbacks.
  const std::lock_guard lock(callbacks_lock_);
  const auto found = render_callbacks_.find(user_id);
  return found == render_callbacks_.end() ? nullptr : found->second;
}

void Client::setVideoFrameCallback(IWavoVideoFrameCallback* callback) {
  // OnPreprocessVideoFrame holds this lock while it calls the application, so once this returns
  // the old callback is no longer running. It must not be called from inside onProcessVideoFrame:
  // the mutex is not recursive and the thread would wait for itself.
  const std::lock_guard lock(video_callback_lock_);
  video_frame_callback_ = callback;
}

void Client::setAudioFrameCallback(IWavoAudioFrameCallback* callback) {
  // WithAudioCallback holds this lock during the call, so the same rule applies: do not replace
  // the audio callback from within one of its own methods.
  const std::lock_guard lock(audio_callback_lock_);
  audio_frame_callback_ = callback;
}

void Client::OnSnapshot(Text user_id, StreamType type, const video::ImageHandle& image) {
  // The local buffer owns the pixels until Fire returns, and an application that wants to keep the
  // picture must copy it. A missing image is still converted and reported, so the request gets its
  // answer.
  const wavo::WavoImageBuffer pixels = ConvertToExternalImage(image ? image->object : nullptr);
  Fire(&Callback::onSnapshotComplete, user_id, ToExternalWavoVideoStreamType(type),
       reinterpret_cast<const char*>(pixels.buffer.data()), pixels.buffer.size(), pixels.width, pixels.height,
       WavoVideoPixelFormat_BGRA32);
}

void Client::OnUserVideoAvailable(Text user_id, StreamType type, bool available) {
  // The public API has one event for the main picture and one for the sub stream. A change of the
  // small stream matches neither line and is not reported.
  if (type == StreamType::kBig) Fire(&Callback::onUserVideoAvailable, user_id, available);
  if (type == StreamType::kSub) Fire(&Callback::onUserSubStreamAvailable, user_id, available);
}

void Client::OnUserVoiceVolume(const std::vector<wavo::WavoVolumeInfo>& volumes, uint16_t total) {
  // The list must stay a named local: Fire passes on its bare data pointer, which would dangle if
  // the vector were a temporary of an earlier statement.
  const auto list = ConvertAll(volumes, ToExternalVolume);
  Fire(&Callback::onUserVoiceVolume, list.data(), list.size(), total);
}

void Client::OnNetworkQuality(const wavo::WavoQualityInfo& local, const std::vector<wavo::WavoQualityInfo>& remote) {
  const auto list = ConvertAll(remote, ToExternalQuality);
  Fire(&Callback::onNetworkQuality, ToExternalQuality(local), list.data(), list.size());
}

void Client::OnStatsCollected(const wavo::WavoStatistics& figures) {
  // Both lists are built before the structure, which holds just pointers to them, and they live
  // until every callback has seen it.
  const auto local = ConvertAll(figures.local_statistics, ToExternalWavoLocalStatistics);
  const auto remote = ConvertAll(figures.remote_statistics, ToExternalWavoRemoteStatistics);
  // Loss is reported as 0 in a direction without streams: an up_loss of 5 with no local statistics
  // becomes 0, while with one entry it stays 5.
  Fire(&Callback::onStatistics, WavoStatistics{.appCpu = figures.app_cpu,
                                               .systemCpu = figures.system_cpu,
                                               .upLoss = local.empty() ? 0 : figures.up_loss,
                                               .downLoss = remote.empty() ? 0 : figures.down_loss,
                                               .rtt = figures.rtt,
                                               .gatewayRtt = figures.gateway_rtt,
                                               .sentBytes = figures.sent_bytes,
                                               .receivedBytes = figures.received_bytes,
                                               .localStatisticsArray = local.data(),
                                               .localStatisticsArraySize = uint32_t(local.size()),
                                               .remoteStatisticsArray = remote.data(),
                                               .remoteStatisticsArraySize = uint32_t(remote.size())});
}

// The older test knows neither a verdict nor bandwidths.
void Client::OnSpeedTest(const ::wavo::SpeedInfo& info, uint32_t finished, uint32_t total) {
  // Uses the conversion of the newer test and then blanks the fields that this event does not
  // supply, so that applications do not mistake them for measurements.
  WavoSpeedTestResult result = ToExternalSpeedTestResult(info);
  result.success = false;
  result.errMsg = nullptr;
  result.availableUpBandwidth = result.availableDownBandwidth = 0;
  Fire(&Callback::onSpeedTest, result, finished, total);
}

int Client::OnPreprocessVideoFrame(StreamType, const video::NativePixelFrame* source,
                                   const video::NativePixelFrame* destination) {
  auto from = ToWavoVideoFrame(source);
  auto to = ToWavoVideoFrame(destination);
  // Both frames must be convertible, since the callback reads one and writes the other. The false
  // returned here is 0, the same answer as for a frame that was not processed.
  if (!from || !to) return false;
  const std::lock_guard lock(video_callback_lock_);
  // The application reports success with 0, whereas this method answers 1 for success. No
  // callback, or any other result from it, gives 0.
  return video_frame_callback_ && video_frame_callback_->onProcessVideoFrame(&*from, &*to) == 0;
}

void Client::OnRenderVideoFrame(Text user_id, StreamType type, std::unique_ptr<video::NativePixelFrame> frame) {
  // The frame is owned here and freed on return, so the picture built from it must not be kept by
  // the callback.
  auto picture = ToWavoVideoFrame(frame.get());
  IWavoVideoRenderCallback* callback = RenderCallbackOf(user_id);
  if (picture && callback)
    callback->onRenderVideoFrame(user_id.c_str(), ToExternalWavoVideoStreamType(type), &*picture);
}

// Common path of the four audio events: takes the lock, skips a missing frame or callback, and
// converts the frame just once there is a listener. std::invoke accepts a plain member function as
// well as the lambdas that also handle extra data.
template <class Call>
void Client::WithAudioCallback(audio::AudioFrame* frame, const Call& call) {
  const std::lock_guard lock(audio_callback_lock_);
  if (!frame || !audio_frame_callback_) return;
  WavoAudioFrame sound = ToExternalAudioFrame(*frame);
  std::invoke(call, *audio_frame_callback_, &sound);
}

void Client::OnCaptureProcessedData(audio::AudioFrame* frame) {
  WithAudioCallback(frame, &IWavoAudioFrameCallback::onCapturedRawAudioFrame);
}

void Client::OnPlayoutData(audio::AudioFrame* frame) {
  WithAudioCallback(frame, &IWavoAudioFrameCallback::onMixedPlayAudioFrame);
}

void Client::OnLocalAudioStreamData(audio::AudioFrame* frame) {
  WithAudioCallback(frame, [&](IWavoAudioFrameCallback& callback, WavoAudioFrame* sound) {
    // The application may fill in extra data during the call, so it is attached to the pipeline's
    // frame afterwards. Reversing the two lines would miss what the callback has just written.
    callback.onLocalProcessedAudioFrame(sound);
    wavo::AttachExtraData(*frame, sound->extraData, sound->extraDataLength);
  });
}

void Client::OnRemoteAudioStreamData(audio::AudioFrame* frame, Text user_id) {
  WithAudioCallback(frame, [&](IWavoAudioFrameCallback& callback, WavoAudioFrame* sound) {
    // With no extra data the fields keep what the conversion gave them, and MutableData is not
    // called for an empty buffer.
    if (!frame->extra_data.empty()) {
      // Points into the frame's own buffer, without a copy, so the data lasts no longer than the
      // frame.
      sound->extraData = reinterpret_cast<char*>(frame->extra_data.MutableData());
      sound->extraDataLength = frame->extra_data.size();
    }
    callback.onPlayAudioFrame(sound, user_id.c_str());
  });
}

}  // namespace mistra
