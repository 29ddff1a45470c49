/*
 * Turns the SDK's encoder settings into OpenH264's parameter record. The overall fields are filled
 * first, since the single spatial layer repeats their frame rate and bit rates, and the reference
 * settings depend on the usage type. Fields that are not set here keep what the caller put there.
 * TargetBitrateOf and MaxBitrateOf also serve later changes of the bit rate, so that both paths
 * agree.
 */
#include "rtc/video/codec/openh264_params.h"

#include <algorithm>
#include <cmath>

#include "rtc/mistra_base/log/log.h"

namespace mistra::video {
namespace {

constexpr int kLongTermReferences = 9;  // The library lowers this to what it supports.
constexpr int kMarkPeriod = 7;
constexpr int kTemporalLayers = 3;
// The cap keeps the rate in bit/s within an int, even with the 5 percent of the limit on top:
// 210,000,000 at most.
constexpr uint32_t kHighestKbps = 200'000;

void FillLayer(const VideoEncodeParams& params, SEncParamExt& library) {
  constexpr EProfileIdc kProfiles[] = {PRO_BASELINE, PRO_MAIN, PRO_HIGH};
  SSpatialLayerConfig& layer = library.sSpatialLayers[0];
  // A profile outside the table leaves the library's default.
  if (params.profile >= 0 && params.profile < std::ssize(kProfiles)) layer.uiProfileIdc = kProfiles[params.profile];
  layer.iVideoWidth = params.width;
  layer.iVideoHeight = params.height;
  layer.fFrameRate = library.fMaxFrameRate;
  layer.iSpatialBitrate = library.iTargetBitrate;
  layer.iMaxSpatialBitrate = library.iMaxBitrate;

  // The library spreads a picture over threads by slices, so there is one slice per thread. Values
  // below 2 become 1, because 0 would let the library choose the number itself.
  const bool threaded = params.thread_number >= 2;
  library.iMultipleThreadIdc = threaded ? params.thread_number : 1;
  layer.sSliceArgument.uiSliceMode = threaded ? SM_FIXEDSLCNUM_SLICE : SM_SINGLE_SLICE;
  if (threaded) layer.sSliceArgument.uiSliceNum = params.thread_number;

  // These fields only label the stream as BT.601 in video range; no pixel is converted, so the
  // input must already be in that form.
  layer.bVideoSignalTypePresent = true;
  layer.bFullRange = false;
  layer.bColorDescriptionPresent = true;
  layer.uiColorPrimaries = CP_SMPTE170M;
  layer.uiTransferCharacteristics = TRC_SMPTE170M;
  layer.uiColorMatrix = CM_SMPTE170M;
  MISTRA_LOG(kInfo, "sw encode use bt601 and videorange param");
}

void FillReferences(const VideoEncodeParams& params, SEncParamExt& library) {
  MISTRA_LOG(kInfo, "init param.bMultiRef {}", params.enables_rps);
  // A period of 0 means no periodic intra frames. The largest gop stands for that too, as
  // multiplying it by the frame rate would overflow.
  const bool endless = params.enables_rps || params.gop == INT32_MAX;
  // The gop counts seconds: 2 at 30 frames per second gives a period of 60 frames.
  library.uiIntraPeriod = endless ? 0 : params.gop * params.framerate;
  // Temporal layers fix which frames refer to which, while RPS steers the references itself, so
  // RPS rules them out. With three layers, 30 frames per second can be thinned to 15 or 7.5.
  library.iTemporalLayerNum = params.enables_svc && !params.enables_rps ? kTemporalLayers : 1;
  // For screen content the library keeps long-term references only on links that lose nothing.
  if (params.enables_rps && library.iUsageType == CAMERA_VIDEO_REAL_TIME) {
    library.bEnableLongTermReference = true;
    library.iLTRRefNum = kLongTermReferences;
    library.iLtrMarkPeriod = kMarkPeriod;
  }
}

void LogParams(const SEncParamExt& p) {
  MISTRA_LOG(kInfo,
             "OpenH264 Params:"
             "iUsageType = {},iPicWidth={}, iPicHeight={}"
             ",iTargetBitrate= {},iMaxBitrate={},iRCMode={}"
             ",iPaddingFlag={},iTemporalLayerNum={},iSpatialLayerNum={}"
             ",fFrameRate={},uiIntraPeriod={},eSpsPpsIdStrategy={}"
             ",bPrefixNalAddingCtrl={},bSimulcastAVC={},bEnableDenoise={}"
             ",bEnableBackgroundDetection{},bEnableSceneChangeDetect={},bEnableAdaptiveQuant={}"
             ",bEnableFrameSkip={},bEnableLongTermReference=,iLtrMarkPeriod={},bIsLosslessLink={}"
             ",iComplexityMode={},iNumRefFrame={},iEntropyCodingModeFlag={}"
             ",uiMaxNalSize={},iLTRRefNum={},iMultipleThreadIdc={}"
             ",iLoopFilterDisableIdc={},(offset(alpha/beta):{},{}"
             ",iMaxQp={},iMinQP={}",
             p.iUsageType, p.iPicWidth, p.iPicHeight, p.iTargetBitrate, p.iMaxBitrate, p.iRCMode, p.iPaddingFlag,
             p.iTemporalLayerNum, p.iSpatialLayerNum, p.fMaxFrameRate, p.uiIntraPeriod, p.eSpsPpsIdStrategy,
             p.bPrefixNalAddingCtrl, p.bSimulcastAVC, p.bEnableDenoise, p.bEnableBackgroundDetection,
             p.bEnableSceneChangeDetect, p.bEnableAdaptiveQuant, p.bEnableFrameSkip, p.iLtrMarkPeriod,
             p.bIsLosslessLink, p.iComplexityMode, p.iNumRefFrame, p.iEntropyCodingModeFlag, p.uiMaxNalSize,
             p.iLTRRefNum, p.iMultipleThreadIdc, p.iLoopFilterDisableIdc, p.iLoopFilterAlphaC0Offset,
             p.iLoopFilterBetaOffset, p.iMaxQp, p.iMinQp);
  const SSpatialLayerConfig& layer = p.sSpatialLayers[0];
  MISTRA_LOG(kInfo,
             "OpenH264 layer params: sSpatialLayers[0]: "
             ".iVideoWidth={},iVideoHeight={},fFrameRate={}"
             ",iSpatialBitrate={},iMaxSpatialBitrate={},sSliceArgument.uiSliceMode={}"
             ",sSliceArgument.iSliceNum={},sSliceArgument.uiSliceSizeConstraint={},uiProfileIdc={}"
             ",uiLevelIdc={},iDLayerQp={}",
             layer.iVideoWidth, layer.iVideoHeight, layer.fFrameRate, layer.iSpatialBitrate, layer.iMaxSpatialBitrate,
             layer.sSliceArgument.uiSliceMode, layer.sSliceArgument.uiSliceNum,
             layer.sSliceArgument.uiSliceSizeConstraint, layer.uiProfileIdc, layer.uiLevelIdc, layer.iDLayerQp);
}

}  // namespace

int TargetBitrateOf(const VideoEncodeParams& params) {
  // Without a bit rate the picture size sets it: 1280x720 gives sqrt(921,600) * 1000 = 960,000
  // bit/s, with a limit of 1,008,000.
  if (params.bitrate == 0) return std::sqrt(static_cast<double>(params.width) * params.height) * 1000;
  return std::min(params.bitrate, kHighestKbps) * 1000;
}

void TransformToEncParamExt(const VideoEncodeParams& params, uint32_t initial_fps, SEncParamExt& library) {
  library.eSpsPpsIdStrategy = CONSTANT_ID;
  library.iUsageType =
      params.encode_usage == EncodeUsage::kScreenRealTime ? SCREEN_CONTENT_REAL_TIME : CAMERA_VIDEO_REAL_TIME;
  // Any value other than 0 and the library's constant for high complexity ends up as medium.
  library.iComplexityMode = params.complexity == 0 ? LOW_COMPLEXITY : MEDIUM_COMPLEXITY;
  if (params.complexity == HIGH_COMPLEXITY) library.iComplexityMode = HIGH_COMPLEXITY;
  library.iMinQp = params.min_qp;
  library.iMaxQp = params.max_qp;
  library.iPicWidth = params.width;
  library.iPicHeight = params.height;
  // Can differ from params.framerate, as with RPS the stream opens at the rate for intra frames.
  library.fMaxFrameRate = initial_fps;
  library.iTargetBitrate = TargetBitrateOf(params);
  library.iMaxBitrate = MaxBitrateOf(library.iTargetBitrate);
  // Rate control goes by the pictures' timestamps, so these have to advance with real time.
  library.iRCMode = RC_TIMESTAMP_MODE;
  library.iSpatialLayerNum = 1;
  library.iEntropyCodingModeFlag = 1;
  library.bEnableBackgroundDetection = false;
  library.bEnableSceneChangeDetect = false;
  library.bEnableFrameSkip = false;
  FillLayer(params, library);
  FillReferences(params, library);
  LogParams(library);
}

}  // namespace mistra::video
