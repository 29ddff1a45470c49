#pragma once

#include "rtc/audio/common_audio/audio_packet.h"
#include "rtc/audio/common_audio/audio_params.h"

namespace wavo::audio {

using mistra::audio::AudioCodecFormat;
using mistra::audio::AudioEncodeParams;
using mistra::audio::AudioPacket;
using mistra::audio::AudioPacketMetadata;
using mistra::audio::AudioPacketType;

}  // namespace wavo::audio
