/*
 * Turns the publishing records into one line of text. A record that holds others hands them to
 * Format or to Concatenated, so that the text nests as the records do: a mix contains its layouts,
 * and these contain their coordinates and users. Enum values pass through their own ToString
 * functions first and appear as names, while numbers and strings go in as they are.
 */
#include "rtc/wavo/records/publishing.h"

#include "rtc/wavo/loggable.h"

namespace wavo {
namespace {

// Joins the texts without a separator, since the braces around each record already mark its ends.
// Two users in rooms 1 and 2 give {userId:a intRoomId:1 strRoomId:}{userId:b intRoomId:2
// strRoomId:}, and an empty vector gives an empty string.
template <class T>
std::string Concatenated(const std::vector<T>& records) {
  std::string text;
  for (const T& record : records) text += record.ToString();
  return text;
}

}  // namespace

std::string PublishCdnUrl::ToString() const { return Format("{{url:{} is_internal_line:{}}}", url, is_internal_line); }

std::string WavoUser::ToString() const {
  return Format("{{userId:{} intRoomId:{} strRoomId:{}}}", user_id, int_room_id, str_room_id);
}

std::string PublishTarget::ToString() const {
  return Format("{{mode:{} urls:{} identity:{}}}", PublishModeToString(mode), Concatenated(urls), identity);
}

// kDefaultStreamEncoderParam comes out as {width:640 height:368 fps:20 gop:3 vKbps:600
// sampleRate:48000 channel:1 aKbps:50 aCodec:1}.
std::string StreamEncoderParam::ToString() const {
  return Format("{{width:{} height:{} fps:{} gop:{} vKbps:{} sampleRate:{} channel:{} aKbps:{} aCodec:{}}}", width,
                height, fps, gop, video_kbps, sample_rate, channel, audio_kbps, audio_codec);
}

std::string MixCoordinate::ToString() const {
  return Format("{{x:{} y:{} width:{} height:{} layer:{}}}", x, y, width, height, layer);
}

std::string VideoLayout::ToString() const {
  return Format("{{coordinate:{} renderMode:{} bgColor:{} bgUrl:{} userInfo:{} streamType:{}}}", coordinate,
                render_mode, background_color, background_url, user, StreamTypeToString(stream_type));
}

std::string WaterMark::ToString() const { return Format("{{waterMarkUrl:{} coordinate:{}}}", url, coordinate); }

std::string StreamMixingConfig::ToString() const {
  return Format("{{backgroundColor:{} backgroundUrl:{} vUserlist:{} aUserlist:{} waterMarkList:{}}}", background_color,
                background_url, Concatenated(video_users), Concatenated(audio_users), Concatenated(water_marks));
}

// The arguments follow the order of the text, not that of the struct: input_stream comes right
// after layer here, but is declared after height.
std::string MixedUserConfig::ToString() const {
  return Format(
      "{{room_id:{} user_id:{} user_type:{} layer:{} input_stream:{} is_pure_audio:{} input_type:{} stream_type:{} "
      "x:{} y:{} width:{} height:{} render_mode:{} image:{}}}",
      room_id, user_id, UserTypeToString(user_type), layer, input_stream, is_pure_audio,
      MixedInputTypeToString(input_type), StreamTypeToString(stream_type), x, y, width, height, render_mode, image);
}

// Placeholders are matched by position, so a new field needs its place both in the text and in the
// arguments.
std::string MixedTranscodingConfig::ToString() const {
  return Format(
      "{{mixed_mode:{} appid:{} bizid:{} width{} height:{} video_bitrate:{} framerate:{} gop:{} color:{} "
      "background_image:{} sample_rate:{} audio_bitrate:{} channels:{} audio_codec:{} stream_id:{} background_url:{} "
      "extra:{} users:{}}}",
      MixedModeToString(mixed_mode), app_id, biz_id, width, height, video_bitrate, framerate, gop, color,
      background_image, sample_rate, audio_bitrate, channels, AudioCodecToString(audio_codec), stream_id,
      background_url, extra, Concatenated(users));
}

}  // namespace wavo
