#include "rtc/sdk/wavo/apple/wavo_audio_custom_track.h"

#include "rtc/audio/audio_engine.h"
#include "rtc/mistra_base/lite_base.h"
#include "rtc/sdk/wavo/pipeline/audio/audio_custom_track.h"

using mistra::audio::AudioEngine;

WavoAudioCustomTrack::WavoAudioCustomTrack() {
  // A track alone needs no configuration from the service.
  mistra::VudaDazi::Initialize({});
  AudioEngine::GetInstance()->Initialize();
  track = std::make_unique<mistra::wavo::AudioCustomTrack>(nullptr, AudioEngine::GetInstance());
  track->SetAccelerationEnabled(true);
}

WavoAudioCustomTrack::~WavoAudioCustomTrack() {
  // It detaches from the engine, which must still be running.
  track.reset();
  AudioEngine::GetInstance()->Terminate();
  mistra::VudaDazi::Terminate();
}

void WavoAudioCustomTrack::enablePlayout(bool enable) {
  track->EnableMixExternalAudioFrame(false, enable);
  if (enable) setPlayoutVolume(playout_volume);
}

int WavoAudioCustomTrack::writeData(const WavoAudioFrame& frame) {
  return track->MixExternalAudioFrame(frame.convertToInnerFrame());
}

void WavoAudioCustomTrack::setPlayoutVolume(int volume) {
  playout_volume = volume;
  track->SetMixExternalAudioVolume(0, volume);
}

void WavoAudioCustomTrack::pause() { track->Pause(); }

void WavoAudioCustomTrack::resume() { track->Resume(); }

void WavoAudioCustomTrack::seek() { track->Seek(); }

void WavoAudioCustomTrack::clean() { track->Clean(); }
