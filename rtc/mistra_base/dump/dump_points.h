#pragma once

namespace mistra {

// The places where media can be dumped.
inline constexpr char kVideoLocalEncoded[] = "video_local_encoded";
inline constexpr char kVideoRemoteEncoded[] = "video_remote_encoded";
inline constexpr char kAudioRawCapture[] = "audio_raw_capture";
inline constexpr char kAudioBeforeDspProcessed[] = "audio_before_dsp_processed";
inline constexpr char kAudioDspProcessed[] = "audio_dsp_processed";
inline constexpr char kAudioUserCaptureProcessed[] = "audio_user_capture_processed";
inline constexpr char kAudioEffectsProcessed[] = "audio_effects_processed";
inline constexpr char kAudioResampledForSend[] = "audio_resampled_for_send";
inline constexpr char kAudioMixedBgm[] = "audio_mixed_bgm";
inline constexpr char kAudioMixedCustomTrack[] = "audio_mixed_custom_track";
inline constexpr char kAudioMixedLoopback[] = "audio_mixed_loopback";
inline constexpr char kAudioUserSendStreamProcessed[] = "audio_user_send_stream_processed";
inline constexpr char kAudioLoopbackRawCapture[] = "audio_loopback_raw_capture";
inline constexpr char kAudioLoopbackResampled[] = "audio_loopback_resampled";
inline constexpr char kAudioLoopbackDspProcessed[] = "audio_loopback_dsp_processed";
inline constexpr char kAudioRemoteTracks[] = "audio_remote_tracks";
inline constexpr char kAudioUserPlayoutProcessed[] = "audio_user_playout_processed";
inline constexpr char kAudioEarMonitoring[] = "audio_ear_monitoring";
inline constexpr char kWavoLocalAudioPacked[] = "wavo_local_audio_packet";
inline constexpr char kWavoLocalVideoPacket[] = "wavo_local_video_packet";
inline constexpr char kWavoRemoteAudioPacket[] = "wavo_remote_audio_packet";
inline constexpr char kWavoRemoteVideoPacked[] = "wavo_remote_video_packet";

inline constexpr const char* kAllSupportDumpPoints[] = {
    kVideoLocalEncoded,       kVideoRemoteEncoded,        kAudioRawCapture,
    kAudioBeforeDspProcessed, kAudioDspProcessed,         kAudioUserCaptureProcessed,
    kAudioEffectsProcessed,   kAudioResampledForSend,     kAudioMixedBgm,
    kAudioMixedCustomTrack,   kAudioMixedLoopback,        kAudioUserSendStreamProcessed,
    kAudioLoopbackRawCapture, kAudioLoopbackResampled,    kAudioLoopbackDspProcessed,
    kAudioRemoteTracks,       kAudioUserPlayoutProcessed, kAudioEarMonitoring,
    kWavoLocalAudioPacked,    kWavoLocalVideoPacket,      kWavoRemoteAudioPacket,
    kWavoRemoteVideoPacked,
};

}  // namespace mistra
