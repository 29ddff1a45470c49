/*
 * Merges partly filled parameter sets into others and turns parameters, abilities and codec
 * properties into text. The Update methods hand lists of member pointers to one template, which
 * copies field by field; those fields are optionals, and an empty one means that nothing was said
 * about it. The ToString methods use the same emptiness to leave out what is unset. The free
 * functions take plain structs and print every field.
 */
#include "rtc/video/types/params.h"

#include "rtc/mistra_base/log/log.h"

namespace mistra::video {
namespace {

template <class Record, class... Fields>
void Merge(Record& record, const Record& other, bool skip_empty, Fields... fields) {
  // The test asks whether the optional holds a value, not what the value is: a set `false` or 0
  // overwrites. With `skip_empty` off, an empty field of `other` clears the one in `record`.
  const auto merge = [&](auto field) {
    if (other.*field || !skip_empty) record.*field = other.*field;
  };
  (merge(fields), ...);
}

template <class T>
std::string Field(std::string_view key, const std::optional<T>& value) {
  // Each entry brings its own trailing space, so unset ones vanish without leaving gaps.
  return value ? Format("{}={} ", key, *value) : "";
}

std::string AbilityText(const auto& ability) {
  return Format("hevc:{}|rps:{}|svc:{}", ability.supports_hevc, ability.supports_rps, ability.supports_svc);
}

}  // namespace

std::string EncodeAbilityToString(EncodeAbility ability) { return AbilityText(ability); }

std::string DecodeAbilityToString(DecodeAbility ability) { return AbilityText(ability); }

std::string EncoderPropertyToString(EncoderProperty property) {
  return Format("EncoderType:{}|ReferenceStrategy:{}|VideoCodec:{}|HardwareEncoderType:{}",
                EncoderTypeToString(property.encoder_type), ReferenceStrategyToString(property.reference_strategy),
                VideoCodecToString(property.codec), HardwareEncoderTypeToString(property.hardware_encoder_type));
}

std::string DecoderPropertyToString(DecoderProperty property) {
  return Format("DecoderType:{}|VideoCodec:{}", DecoderTypeToString(property.decoder_type),
                VideoCodecToString(property.codec));
}

void BeautyParams::Update(const BeautyParams& other) {
  using P = BeautyParams;
  // Empty fields are skipped here without a choice, so this update can change a setting but not
  // clear it.
  Merge(*this, other, true, &P::style, &P::beauty_level, &P::whiteness_level, &P::ruddy_level, &P::filter_strength);
}

std::string RenderParams::ToString() const {
  std::string text = "RenderParams: ";
  if (render_mode) text += "render_mode=" + FillModeToString(*render_mode) + " ";
  if (mirror_mode) text += "mirror_mode=" + MirrorModeToString(*mirror_mode) + " ";
  return text + Field("rotation", rotation);
}

void CaptureParams::Update(const CaptureParams& other, bool skip_empty) {
  using P = CaptureParams;
  // Not an optional, so it is copied even when empty fields are skipped; an `other` that never set
  // it brings back kCamera.
  source = other.source;
  // Only the fields listed are merged; a new member of the struct must be added here or Update
  // drops it silently.
  Merge(*this, other, skip_empty, &P::is_front, &P::image, &P::mode, &P::framerate, &P::width, &P::height,
        &P::is_screen_auto_rotate, &P::crop_rect, &P::device_info, &P::captures_screen, &P::source_id,
        &P::captures_cursor, &P::highlight, &P::highlight_color, &P::highlight_width, &P::enables_high_performance,
        &P::captures_child_windows, &P::source_name);
}

std::string CaptureParams::ToString() const {
  // The optional, then the handle in it, must hold something before the object is read.
  const bool has_bitmap = image && *image && (*image)->object;
  return Format("CaptureParams: source={} has bitmap:{} ", SourceTypeToString(source), has_bitmap) +
         Field("mode", mode) + Field("framerate", framerate) + Field("width", width) + Field("height", height) +
         Field("is_front", is_front);
}

void EncodeParams::Update(const EncodeParams& other, bool skip_empty) {
  using P = EncodeParams;
  Merge(*this, other, skip_empty, &P::width, &P::height, &P::resolution_mode, &P::framerate, &P::bitrate, &P::gop,
        &P::min_qp, &P::max_qp, &P::profile, &P::rc_method, &P::realtime, &P::enables_b_frame, &P::enables_hevc,
        &P::full_iframe, &P::annexb, &P::reference_strategy, &P::is_transcoding_mode, &P::base_frame_index,
        &P::base_gop_index, &P::thread_number, &P::complexity);
}

std::string EncodeParams::ToString() const {
  return "EncodeParams: " + Field("width", width) + Field("height", height) +
         Field("resolution_mode", resolution_mode) + Field("framerate", framerate) + Field("bitrate", bitrate) +
         Field("gop", gop) + Field("min_qp", min_qp) + Field("max_qp", max_qp) + Field("profile", profile) +
         Field("rc_method", rc_method) + Field("realtime", realtime) + Field("enables_b_frame", enables_b_frame) +
         Field("enables_hevc", enables_hevc) + Field("full_iframe", full_iframe) + Field("annexb", annexb) +
         Field("reference_strategy", reference_strategy) + Field("is_transcoding_mode", is_transcoding_mode) +
         Field("base_frame_index", base_frame_index) + Field("base_gop_index", base_gop_index) +
         Field("thread_number", thread_number) + Field("complexity", complexity);
}

}  // namespace mistra::video
