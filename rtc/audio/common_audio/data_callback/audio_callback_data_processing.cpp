/*
 * Passes audio through a client's callback in the layout the client asked for. RequestProcessing
 * resolves that layout against each frame, then takes the read-only or the writable path. Where
 * layouts differ, one converter leads to the client and, for writable audio, a second leads back.
 * Both live on between frames, and Clear and ZeroBuffer act on those that exist.
 */
#include "rtc/audio/common_audio/data_callback/audio_callback_data_processing.h"

namespace mistra::audio {
namespace {

void EnsureConverter(std::optional<PcmFormatConverter>& converter, const PcmFormat& output_format) {
  // Replaced only when the target changes, since a new converter loses the audio that the old one
  // still held.
  if (!converter || converter->GetOutputFormat() != output_format) converter.emplace(output_format);
}

}  // namespace

bool AudioCallbackDataProcessing::SetCallbackFormat(const DataCallbackFormat& format) {
  if (!CheckCallbackFormat(format)) return false;
  format_ = format;
  return true;
}

void AudioCallbackDataProcessing::RequestProcessing(AudioFrame* frame) {
  if (frame->data.empty()) return;
  const PcmFormat client_format = GetPcmFormat(format_, GetPcmFormat(*frame));
  if (format_.read_only) {
    ForwardReadOnlyData(*frame, client_format);
  } else {
    ForwardModifiableData(frame, client_format);
  }
}

void AudioCallbackDataProcessing::ForwardReadOnlyData(const AudioFrame& frame, const PcmFormat& client_format) {
  if (client_format == GetPcmFormat(frame)) {
    // The client gets a copy, so its writes cannot reach the caller's frame. Clone omits
    // `extra_data`, so that is attached separately.
    const auto copy = frame.Clone();
    copy->extra_data = frame.extra_data;
    return client_->OnAudioFrame(copy.get());
  }
  EnsureConverter(to_client_, client_format);
  // One frame can lead to no callback or to several: 960 samples per channel can fill two client
  // blocks of 480 at the same rate.
  to_client_->Write(frame);
  while (const auto converted = to_client_->Read()) client_->OnAudioFrame(converted.get());
}

void AudioCallbackDataProcessing::ForwardModifiableData(AudioFrame* frame, const PcmFormat& client_format) {
  // The client works on the caller's own frame here, so its changes need no way back.
  if (client_format == GetPcmFormat(*frame)) return client_->OnAudioFrame(frame);
  EnsureConverter(to_client_, client_format);
  EnsureConverter(to_source_, GetPcmFormat(*frame));
  to_client_->Write(*frame);
  while (const auto converted = to_client_->Read()) {
    client_->OnAudioFrame(converted.get());
    to_source_->Write(*converted);
  }
  // Only one block is taken per call, as the frame holds just one; anything more waits in the
  // converter.
  if (const auto processed = to_source_->Read()) {
    frame->data = std::move(processed->data);
  } else {
    // Nothing has come back yet, as when the client's block is longer than the frame. Silence goes
    // out so that unprocessed audio does not.
    frame->SetSilence(frame->data.size());
  }
}

void AudioCallbackDataProcessing::Clear() {
  if (to_client_) to_client_->Clear();
  if (to_source_) to_source_->Clear();
}

void AudioCallbackDataProcessing::ZeroBuffer() {
  if (to_client_) to_client_->ZeroBuffer();
  if (to_source_) to_source_->ZeroBuffer();
}

}  // namespace mistra::audio
