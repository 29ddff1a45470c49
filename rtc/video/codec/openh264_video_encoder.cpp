/*
 * Implements EncoderInterface on OpenH264. Start builds the library's encoder and a fresh Stream.
 * Frame rate, IDR requests and reference choices are noted and applied by ChangeEncodeConfig just
 * before the next picture is encoded; a new bit rate goes to the library at once. After encoding,
 * UpdateReferenceInfo numbers the frame and records whether it was intra, which the next call
 * needs for its frame rate. With RPS, acknowledgements pass through the reference tracker, whose
 * verdicts tell the library which long-term references it may use.
 */
#include <algorithm>
#include <atomic>
#include <utility>

#include "rtc/mistra_base/log/log.h"
#include "rtc/video/codec/codec_utils.h"
#include "rtc/video/codec/encoder_interface.h"
#include "rtc/video/codec/openh264_params.h"
#include "rtc/video/codec/reference_tracker.h"
#include "rtc/video/codec/roi_map.h"

namespace mistra::video {
namespace {

constexpr uint32_t kLowestFps = 2;
constexpr uint32_t kMaxReferenceAge = 120;
constexpr int kBitmapSize = 16;

struct LibraryDeleter {
  void operator()(ISVCEncoder* library) const {
    library->Uninitialize();
    WelsDestroySVCEncoder(library);
  }
};

CopyOnWriteBuffer JoinLayers(const SFrameBSInfo& result) {
  CopyOnWriteBuffer bytes;
  bytes.EnsureCapacity(result.iFrameSizeInBytes);
  for (const SLayerBSInfo& layer : std::span(result.sLayerInfo, result.iLayerNum)) {
    // A layer gives only the lengths of its units, which lie back to back in its buffer: 20, 8 and
    // 500 make 528 bytes.
    size_t size = 0;
    for (int length : std::span(layer.pNalLengthInByte, layer.iNalCount)) size += length;
    bytes.AppendData(layer.pBsBuf, size);
  }
  return bytes;
}

class OpenH264VideoEncoder final : public EncoderInterface {
 public:
  int Start(const VideoEncodeParams* params) override {
    UninitEncoder();
    MISTRA_LOG(kInfo, "InitEncoder");
    params_ = *params;
    requested_fps_ = params_.framerate;
    // Set after UninitEncoder, which replaces the whole Stream; with RPS the rate is therefore the
    // default of 8.
    stream_.fps = params_.enables_rps ? stream_.rps_idr_fps : params_.framerate;
    stream_.gop_index = params_.base_gop_index;
    stream_.frame_counter = params_.base_frame_index;
    return InitEncoder() ? 0 : kStartFailed;
  }

  int Stop() override {
    UninitEncoder();
    callback_ = nullptr;
    return 0;
  }

  std::pair<std::unique_ptr<VideoFrame>, int> EncodeFrame(const YUVFrame* picture) override {
    // The library is set up for one picture size, so a new size needs another Start.
    if (!library_ || !picture || !IsAcceptable(*picture)) {
      MISTRA_LOG(kError, "YUVFrame data error");
      return {nullptr, kBadInput};
    }
    ChangeEncodeConfig();
    if (params_.enables_roi) roi_map_ = TransformRoiMap(picture->roi_configs, params_.width, params_.height);

    SSourcePicture source{};
    source.iColorFormat = videoFormatI420;
    source.iPicWidth = picture->width;
    source.iPicHeight = picture->height;
    source.uiTimeStamp = picture->pts;
    for (int plane : {0, 1, 2}) {
      source.pData[plane] = const_cast<uint8_t*>(picture->planes[plane]);
      source.iStride[plane] = picture->strides[plane];
    }
    SFrameBSInfo result{};
    // A skipped picture does not reach MakeFrame, so it uses up no frame number.
    if (library_->EncodeFrame(&source, &result) != 0 || result.eFrameType == videoFrameTypeSkip)
      return {nullptr, kNothingEncoded};
    if (result.iFrameSizeInBytes <= 0) {
      MISTRA_LOG(kError, "Encoded data size is less than 0");
      return {nullptr, kNothingEncoded};
    }
    return {MakeFrame(result, picture->pts), 0};
  }

  void SetBitrate(uint32_t kbps) override {
    if (!library_ || kbps == params_.bitrate) return;
    MISTRA_LOG(kInfo, "change video bitrate  {}-> {}", params_.bitrate, kbps);
    // Targets are compared rather than the given rates, as 0 stands for one derived from the size:
    // at 1280x720, going from 0 to 800 lowers 960,000 bit/s to 800,000.
    const int previous = TargetBitrateOf(params_);
    params_.bitrate = kbps;
    SBitrateInfo target{SPATIAL_LAYER_0, TargetBitrateOf(params_)};
    SBitrateInfo limit{SPATIAL_LAYER_0, MaxBitrateOf(target.iBitrate)};
    // The target must never exceed the limit.
    const bool raising = target.iBitrate > previous;
    // From 1000 to 2000 kbit/s the limit rises to 2,100,000 bit/s before the target reaches
    // 2,000,000, which the old limit of 1,050,000 would not admit.
    if (raising) library_->SetOption(ENCODER_OPTION_MAX_BITRATE, &limit);
    int result = library_->SetOption(ENCODER_OPTION_BITRATE, &target);
    if (!raising) result = library_->SetOption(ENCODER_OPTION_MAX_BITRATE, &limit);
    if (result != 0) MISTRA_LOG(kInfo, "setBitrate failed result {}", result);
  }

  void SetFps(uint32_t fps) override {
    if (requested_fps_.exchange(fps) != fps) MISTRA_LOG(kInfo, "set fps :{}", fps);
  }

  void SetRpsIdrFps(uint32_t fps) override {
    if (std::exchange(stream_.rps_idr_fps, fps) != fps) MISTRA_LOG(kInfo, "set rps idr fps :{}", fps);
  }

  void SetRPSRefBitmap(int frame_index, uint16_t bitmap) override {
    for (int age = 0; age < kBitmapSize; ++age) {
      // Unsigned, so ages from before frame 0 wrap round to huge numbers, which the upper bound
      // rejects: 3 less 5 is 4,294,967,294. With bits 15 and 13 set for frame 20, frames 20 and 18
      // are acknowledged.
      const uint32_t index = static_cast<uint32_t>(frame_index) - age;
      const bool encoded = index >= params_.base_frame_index && index < stream_.frame_counter;
      if (encoded && (bitmap >> (kBitmapSize - 1 - age) & 1)) stream_.references.Acknowledge(index);
    }
  }

  void SetNearestRPS(int period) override {
    if (std::exchange(stream_.nearest_period, period) != period) MISTRA_LOG(kInfo, "set nearest mode :{}", period);
  }

  void RestartIDR() override {
    MISTRA_LOG(kInfo, "RestartIDR");
    stream_.wants_idr = true;
  }

  void SetRpsFramerateCallback(RPSFramerateCallback* callback) override { callback_ = callback; }

 private:
  // Everything that Start begins anew.
  struct Stream {
    uint32_t fps = 0;  // As the library has it.
    uint32_t rps_idr_fps = 8;
    bool rps_idr_mode = false;
    // True from the start, so that with RPS the first frame already runs at the intra rate.
    bool last_was_intra = true;
    bool wants_idr = false;
    int nearest_period = 3;
    int nearest_counter = 0;
    uint32_t frame_counter = 0;
    uint32_t gop_index = 0;
    uint32_t gop_start = 0;  // The counter at the group's first frame.
    ReferenceTracker references;
  };

  bool InitEncoder() {
    ISVCEncoder* created = nullptr;
    if (const int error = WelsCreateSVCEncoder(&created)) {
      MISTRA_LOG(kError, "hexwingCreateSVCEncoder() failed with error {}", error);
      return false;
    }
    library_.reset(created);
    int trace_level = WELS_LOG_QUIET;
    library_->SetOption(ENCODER_OPTION_TRACE_LEVEL, &trace_level);
    SEncParamExt settings{};
    // The defaults must come first, as TransformToEncParamExt overwrites only some fields.
    library_->GetDefaultParams(&settings);
    TransformToEncParamExt(params_, stream_.fps, settings);
    const int error = library_->InitializeExt(&settings);
    if (error != 0) MISTRA_LOG(kError, "encoder Initialize fail with error {}\n", error);
    return error == 0;
  }

  void UninitEncoder() {
    MISTRA_LOG(kInfo, "UninitEncoder");
    library_.reset();
    stream_ = Stream();
  }

  bool IsAcceptable(const YUVFrame& picture) const {
    const platform::codec::PictureView view{
        {platform::codec::PixelLayout::kI420, picture.width, picture.height}, picture.planes, picture.strides};
    return picture.pixel_format == PixelFormat::kI420 && picture.width == params_.width &&
           picture.height == params_.height && view.IsValid();
  }

  void ChangeEncodeConfig() {
    ApplyFrameRate();
    // The library makes no intra frames but IDR ones.
    if (std::exchange(stream_.wants_idr, false) || (params_.full_iframe && !params_.enables_rps)) {
      library_->ForceIntraFrame(true);
    } else if (params_.enables_rps) {
      SelectReference();
    }
  }

  void ApplyFrameRate() {
    // The intra rate holds until a frame that is not intra has been encoded. With 30 requested and
    // 8 for intra, an IDR frame and the P frame after it are encoded at 8, the next one at 30.
    const bool idr_mode = params_.enables_rps && stream_.last_was_intra;
    const uint32_t requested = requested_fps_;
    const uint32_t target = idr_mode ? std::min(requested, stream_.rps_idr_fps) : requested;
    // A lower rate is ignored: the library keeps its old one and the callback hears nothing.
    if (target < kLowestFps) return;
    if (std::exchange(stream_.fps, target) != target) {
      float rate = target;
      const int result = library_->SetOption(ENCODER_OPTION_FRAME_RATE, &rate);
      MISTRA_LOG(kInfo, "reset open264encoder fps：{}, result:{}", target, result);
    }
    // Without a callback the mode is not recorded, so one that is set later still learns of an
    // intra mode in progress. The call comes on the encoding thread, before the picture is
    // encoded.
    if (callback_ && std::exchange(stream_.rps_idr_mode, idr_mode) != idr_mode) {
      MISTRA_LOG(kInfo, "SET RPS IDR MODE:{}, set target fps:{}", idr_mode, target);
      callback_->OnRpsFrameRateChanged(idr_mode, target);
    }
  }

  // A recovery request makes the library predict from the newest long-term reference that was confirmed to it.
  void SelectReference() {
    ReferenceTracker& references = stream_.references;
    if (const auto verdict = references.TakeVerdict()) {
      SLTRMarkingFeedback feedback{};
      feedback.uiFeedbackType = verdict->received ? LTR_MARKING_SUCCESS : LTR_MARKING_FAILED;
      feedback.uiIDRPicId = references.idr_pic_id();
      feedback.iLTRFrameNum = verdict->frame_num;
      library_->SetOption(ENCODER_LTR_MARKING_FEEDBACK, &feedback);
    }

    // With a period of 3 the counter goes 0, 1, 2, 3: three frames may ask for a confirmed
    // reference and the fourth does not. It also advances while nothing is confirmed yet.
    const bool nearest = stream_.nearest_counter >= stream_.nearest_period;
    stream_.nearest_counter = nearest ? 0 : stream_.nearest_counter + 1;
    if (nearest || !references.HasConfirmedReference()) return;
    SLTRRecoverRequest request{};
    request.uiFeedbackType = LTR_RECOVERY_REQUEST;
    request.uiIDRPicId = references.idr_pic_id();
    request.iCurrentFrameNum = -1;  // Wherever the decoder stands.
    library_->SetOption(ENCODER_LTR_RECOVERY_REQUEST, &request);
  }

  std::unique_ptr<VideoFrame> MakeFrame(const SFrameBSInfo& result, uint32_t pts) {
    auto frame = std::make_unique<VideoFrame>(JoinLayers(result));
    frame->width = params_.width;
    frame->height = params_.height;
    frame->pts = frame->dts = pts;
    frame->frame_type = Translate264NaluType(result.eFrameType);
    frame->profile = params_.enables_rps ? VideoProfile::kHighRps : VideoProfile::kHigh;
    // The layers before the last can hold parameter sets; the last holds the picture.
    if (params_.enables_svc) frame->temporal_id = result.sLayerInfo[result.iLayerNum - 1].uiTemporalId;
    // Comes before the conversion below, so that the tracker gets the bytes while they still have
    // start codes.
    UpdateReferenceInfo(*frame);
    if (!params_.annexb) {
      frame->data = CopyOnWriteBuffer(
          VykCCodecUtils::avccBufferFromEncodedNals(VykCCodecUtils::annexBNalusFrom(frame->data), pts).data);
    }
    return frame;
  }

  VideoFrameType Translate264NaluType(EVideoFrameType type) const {
    if (type == videoFrameTypeIDR) return VideoFrameType::kIdr;
    if (type == videoFrameTypeI) return VideoFrameType::kI;
    return params_.enables_rps ? VideoFrameType::kUnlimitedGopP : VideoFrameType::kP;
  }

  // With RPS frames are numbered through; otherwise from 0 in each group.
  void UpdateReferenceInfo(VideoFrame& frame) {
    const uint32_t index = stream_.frame_counter++;
    const uint32_t reference = stream_.references.OnEncoded(index, frame.data);
    stream_.last_was_intra = frame.frame_type == VideoFrameType::kIdr || frame.frame_type == VideoFrameType::kI;
    // With RPS the group's start stays 0, so frame_index equals the counter by which
    // SetRPSRefBitmap looks frames up.
    if (stream_.last_was_intra && !params_.enables_rps) {
      ++stream_.gop_index;
      stream_.gop_start = index;
    }
    frame.gop_index = stream_.gop_index;
    frame.frame_index = index - stream_.gop_start;
    // Both numbers are relative to the group: if it starts at 100, frame 103 with reference 102
    // becomes 3 and 2.
    frame.ref_frame_index = stream_.last_was_intra ? frame.frame_index : reference - stream_.gop_start;
    // An old reference makes the next frame an IDR one: frame 150 that refers to 30 is 120 behind
    // and just reaches the bound. For intra frames the difference is 0.
    if (frame.frame_index - frame.ref_frame_index >= kMaxReferenceAge) {
      MISTRA_LOG(kWarning, "RPS[W] push: encoded frame with a long term reference. frameIndex= {}refIndex={}",
                 frame.frame_index, frame.ref_frame_index);
      stream_.wants_idr = true;
    }
  }

  std::unique_ptr<ISVCEncoder, LibraryDeleter> library_;
  RPSFramerateCallback* callback_ = nullptr;
  VideoEncodeParams params_;
  std::atomic<uint32_t> requested_fps_ = 0;
  Stream stream_;
  std::vector<float> roi_map_;  // Of the latest picture. The library has no input for it.
};

}  // namespace

std::unique_ptr<EncoderInterface> EncoderInterface::CreateEncoder() { return std::make_unique<OpenH264VideoEncoder>(); }

}  // namespace mistra::video
