/*
 * Turns the voice effect enums and music parameters into text for logs. Both parameter formats go
 * through Fields and differ in separator and wrapping.
 */
#include "rtc/sdk/common/manager/audio_effect_types.h"

#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/util/enum_name.h"

namespace mistra::manager::internal {
namespace {

// Argument 0 is the separator, reused between fields, so the numbering of the values starts at 1.
// With '|' the text begins like "id:7|path:a.mp3|loop_count:0".
std::string Fields(const AudioMusicParam& param, char separator) {
  return Format(
      "id:{1}{0}path:{2}{0}loop_count:{3}{0}publish:{4}{0}is_short_file:{5}{0}start_time_ms:{6}{0}end_time_ms:{7}{0}"
      "enable_seek_precisely:{8}",
      separator, param.id, param.path, param.loop_count, param.publish, param.is_short_file, param.start_time_ms,
      param.end_time_ms, param.enable_seek_precisely);
}

}  // namespace

// Names follow the enumerator order: kKtv is 1 and "KTV" stands second. Insert a new name at the
// same position as its enumerator.
std::string VoiceReverbTypeToString(VoiceReverbType type) {
  return EnumName(type, {"Disable", "KTV", "SmallRoom", "GreateHall", "DeepVoice", "LoudVoice", "MetallicSound",
                         "MagneticSound", "Ethereal", "Studio", "Melodious"});
}

std::string VoiceChangerTypeToString(VoiceChangerType type) {
  return EnumName(type, {"Disable", "Child", "Loli", "Uncle", "HeavyMetal", "Sick", "Foreigner", "Beast", "Fat",
                         "StrongCurrent", "HeavyMachinery", "Ethereal"});
}

std::string AudioMusicParam::ToString() const { return Format("AudioBgmParams[  {} ]", Fields(*this, ' ')); }

std::string AudioMusicParamToString(const AudioMusicParam& param) { return Fields(param, '|'); }

}  // namespace mistra::manager::internal
