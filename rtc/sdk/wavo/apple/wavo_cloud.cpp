#include "rtc/sdk/wavo/apple/wavo_cloud.h"

#include "platform/base/text.h"
#include "platform/task/main_runner.h"
#include "platform/task/thread.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/time/presentation_timestamp.h"

namespace task = platform::task;
namespace video = mistra::video;
using mistra::wavo::ConvertBufferType;
using mistra::wavo::ConvertPixelFormat;

namespace {

constexpr size_t kLongestSeiMessage = 1000;

struct SharedInstance {
  std::mutex mutex;
  WavoCloud::Ptr cloud;
};

// Not destroyed at exit, when the SDK's threads may still be running.
SharedInstance& Shared() {
  static auto* const shared = new SharedInstance;
  return *shared;
}

template <class Value>
auto ConvertIfGiven(const std::optional<Value>& value) {
  return value ? value->convertToCppParams() : nullptr;
}

mistra::audio::DataCallbackFormat ToCallbackFormat(const WavoAudioFrameDelegateFormat& format, bool readOnly) {
  return {uint32_t(format.sampleRate), uint32_t(format.channels), uint32_t(format.samplesPerCall), readOnly};
}

}  // namespace

// A pipeline and its thread. A sub cloud's shares the main cloud's, and so always ends first.
struct WavoCloud::Room {
  Room(std::weak_ptr<mistra::wavo::PipelineClient> client, std::shared_ptr<Room> mainRoom) : main(std::move(mainRoom)) {
    if (!main) {
      Pipeline::Initialize({});
      work_thread = std::make_unique<task::Thread>("APIThread");
    }
    pipeline = Pipeline::CreatePipelineInThread(std::move(client), (main ? main->work_thread : work_thread).get());
  }

  ~Room() {
    if (main) {
      Pipeline::DestroyPipeline(std::move(pipeline), main->work_thread.get());
    } else {
      Pipeline::DestroyPipelineAndThread(std::move(pipeline), std::move(work_thread));
    }
  }

  const std::shared_ptr<Room> main;
  std::unique_ptr<task::Thread> work_thread;
  std::unique_ptr<Pipeline> pipeline;
};

WavoCloud::WavoCloud(const Ptr& mainCloud)
    : room_(std::make_shared<Room>(pipelineClient, mainCloud ? mainCloud->room_ : nullptr)), main_cloud_(mainCloud) {}

WavoCloud::Ptr WavoCloud::init() { return Ptr(new WavoCloud(nullptr)); }

WavoCloud::Ptr WavoCloud::sharedInstance() {
  const std::lock_guard lock(Shared().mutex);
  if (!Shared().cloud) Shared().cloud = init();
  return Shared().cloud;
}

void WavoCloud::destroySharedIntance() {
  const std::lock_guard lock(Shared().mutex);
  const Ptr cloud = std::move(Shared().cloud);
  if (!cloud) return;
  for (const Ptr& subCloud : cloud->wavoSubClouds()) cloud->destroySubCloud(subCloud);
}

WavoCloud::Ptr WavoCloud::createSubCloud() {
  if (room_->main) {
    MISTRA_LOG(kError, "Sub cloud cannot be created from sub cloud.");
    return nullptr;
  }
  const Ptr subCloud(new WavoCloud(shared_from_this()));
  const std::lock_guard lock(mutex_);
  return sub_clouds_.emplace_back(subCloud);
}

void WavoCloud::destroySubCloud(const Ptr& subCloud) {
  if (const Ptr owner = mainCloud()) return owner->destroySubCloud(subCloud);
  const std::lock_guard lock(mutex_);
  std::erase(sub_clouds_, subCloud);
}

std::vector<WavoCloud::Ptr> WavoCloud::wavoSubClouds() const {
  const std::lock_guard lock(mutex_);
  return sub_clouds_;
}

WavoCloud::Pipeline* WavoCloud::pipeline() const { return room_->pipeline.get(); }

void WavoCloud::setNetEnv(int environment) {
  sharedInstance()->callExperimentalAPI(
      fmt::format(R"({{"api" : "setNetEnv", "params" : {{"env" : {}}}}})", environment));
}

uint64_t WavoCloud::generateCustomPTS() { return mistra::PTS::NowMs(); }

void WavoCloud::setLogDelegate(std::weak_ptr<WavoLogDelegate> logDelegate) {
  Pipeline::SetLogCallback([=](Text line, mistra::LogSetting::LogLevel level) {
    if (const auto delegate = logDelegate.lock())
      delegate->onLog(line, mistra::wavo::ConvertLogLevel(level), "WavoCloud");
  });
}

void WavoCloud::apiLog(Text text) { MISTRA_LOG(kInfo, "wavo_api {}", text); }

void WavoCloud::setMixTranscodingConfig(Maybe<WavoTranscodingConfig> config) {
  pipeline()->SetMixTranscodingConfig(
      config ? std::make_unique<wavo::MixedTranscodingConfig>(config->convertToCppParams()) : nullptr);
}

void WavoCloud::startPublishMediaStream(const WavoPublishTarget& target, Maybe<WavoStreamEncoderParam> encoderParam,
                                        Maybe<WavoStreamMixingConfig> mixingConfig) {
  pipeline()->StartPublishMediaStream(target.convertToCppParams(), ConvertIfGiven(encoderParam),
                                      ConvertIfGiven(mixingConfig));
}

void WavoCloud::updatePublishMediaStream(Text taskId, const WavoPublishTarget& target,
                                         Maybe<WavoStreamEncoderParam> encoderParam,
                                         Maybe<WavoStreamMixingConfig> mixingConfig) {
  pipeline()->UpdatePublishMediaStream(taskId, target.convertToCppParams(), ConvertIfGiven(encoderParam),
                                       ConvertIfGiven(mixingConfig));
}

void WavoCloud::setVideoEncodeParams(Maybe<WavoVideoEncParam> param, int forStream) {
  if (param) pipeline()->SetVideoEncodeParams(Stream(forStream), param->convertToCppParams());
}

void WavoCloud::setVideoEncoderRotation(int rotation) {
  pipeline()->SetEncodeRotation(Stream::kBig, video::VideoRotation(mistra::wavo::ConvertRoation(rotation)));
}

void WavoCloud::setGSensorMode(int mode) {
  pipeline()->SetGSensor(Stream::kBig,
                         mode == 0 ? video::GSensorMode::kUiFixLayout : mistra::wavo::ConvertGSensorMode(mode));
}

int WavoCloud::enableEncSmallVideoStream(bool enable, Maybe<WavoVideoEncParam> withQuality) {
  pipeline()->EnableSmallStream(enable);
  if (enable) setVideoEncodeParams(withQuality, kSmallStream);
  return 0;
}

void WavoCloud::setWatermark(Image image, int, const video::Rect& rect) {
  pipeline()->SetWatermark(Stream::kBig, video::WrapImage(std::move(image)), rect.x, rect.y, rect.width, false);
}

void WavoCloud::setLocalViewMirror(bool mirror) {
  pipeline()->SetLocalRenderParams(Stream::kBig,
                                   {.mirror_mode = mirror ? video::MirrorMode::kEnable : video::MirrorMode::kDisable});
}

void WavoCloud::snapshotVideo(Text userId, int type, int sourceType, SnapshotBlock completionBlock) {
  pipeline()->Snapshot(userId, Stream(type), video::SnapshotSourceType(sourceType), [=](video::ImageHandle image) {
    if (completionBlock) task::MainRunner()->Post([=] { completionBlock(image ? image->object : nullptr); });
  });
}

void WavoCloud::startScreenCapture(View view, int streamType, Maybe<WavoVideoEncParam> encParam) {
  constexpr auto kScreen = video::SourceType::kScreenShare;
  pipeline()->StopScreenCapture(streamType == kBigStream ? Stream::kSub : Stream::kBig, kScreen);
  screen_stream_type_ = streamType;
  screen_source_type = kScreen;
  pipeline()->StartScreenCapture(Stream(streamType), {.source = kScreen});
  setVideoEncodeParams(encParam, streamType);
  pipeline()->UpdateLocalView(Stream(streamType), video::WrapView(view));
}

int WavoCloud::stopScreenCapture() {
  pipeline()->StopScreenCapture(Stream(screenStreamType()), screen_source_type);
  return 0;
}

int WavoCloud::pauseScreenCapture() {
  pipeline()->PauseScreenCapture(Stream(screenStreamType()));
  return 0;
}

int WavoCloud::resumeScreenCapture() {
  pipeline()->ResumeScreenCapture(Stream(screenStreamType()));
  return 0;
}

std::vector<WavoScreenCaptureSourceInfo> WavoCloud::getScreenCaptureSourcesWithThumbnailSize(video::Size thumbnailSize,
                                                                                             video::Size iconSize) {
  return mistra::wavo::ConvertEach(pipeline()->GetScreenSources(thumbnailSize, iconSize),
                                   WavoScreenCaptureSourceInfo::initWithSource);
}

void WavoCloud::selectScreenCaptureTarget(const WavoScreenCaptureSourceInfo& source, const video::Rect& rect,
                                          bool capturesCursor, bool highlight) {
  ForBothSources(&Pipeline::SetCaptureParams,
                 video::CaptureParams{.source = video::SourceType::kScreenShare,
                                      .crop_rect = rect,
                                      .captures_screen = source.type == video::VykCScreenSourceInfo::kDisplay,
                                      .source_id = platform::ParseNumber<uint64_t>(source.sourceId).value_or(0),
                                      .captures_cursor = capturesCursor,
                                      .highlight = highlight});
}

void WavoCloud::setSubStreamEncoderParam(Maybe<WavoVideoEncParam> param) {
  setVideoEncodeParams(param, screen_source_type == video::SourceType::kScreenShare ? screenStreamType() : kSubStream);
}

void WavoCloud::sendCustomVideoData(int type, const WavoVideoFrame& frame) {
  video::FrameRef inner = frame.convertToInnerFrame();
  if (inner)
    pipeline()->SendCustomVideoFrame(Stream(type), std::make_unique<video::NativePixelFrame>(std::move(inner)));
}

void WavoCloud::getCustomAudioRenderingFrame(WavoAudioFrame& frame) {
  if (frame.data.empty()) return;
  mistra::audio::AudioFrame rendered(frame.data.size(), frame.sampleRate, frame.channels);
  rendered.SetSilence(frame.data.size());
  pipeline()->GetCustomAudioRenderingFrame(&rendered);
  frame.data = std::move(rendered.data);
}

int WavoCloud::setLocalVideoProcessDelegete(const std::shared_ptr<WavoVideoFrameDelegate>& delegate, int pixelFormat,
                                            int bufferType) {
  pipelineClient->SetVideoPreprocessDelegate(delegate);
  pipeline()->SetVideoDataClient(pipelineClient);
  pipeline()->EnableVideoCustomPreprocess(delegate != nullptr, Stream::kBig, ConvertPixelFormat(pixelFormat),
                                          ConvertBufferType(bufferType));
  return 0;
}

int WavoCloud::setRemoteVideoRenderDelegate(Text userId, const std::shared_ptr<WavoVideoRenderDelegate>& delegate,
                                            int pixelFormat, int bufferType) {
  pipelineClient->SetVideoRenderDelegate(userId, delegate);
  pipeline()->SetVideoDataClient(pipelineClient);
  for (const Stream stream : {Stream::kBig, Stream::kSub}) {
    pipeline()->EnableVideoCustomRender(delegate != nullptr, userId, stream, ConvertPixelFormat(pixelFormat),
                                        ConvertBufferType(bufferType));
  }
  return 0;
}

void WavoCloud::setAudioFrameDelegate(const std::shared_ptr<WavoAudioFrameDelegate>& delegate) {
  pipelineClient->SetAudioFrameDelegate(delegate);
  pipeline()->SetAudioDataClient(pipelineClient);
  pipeline()->EnableAudioFrameNotification(delegate != nullptr);
}

int WavoCloud::setCapturedRawAudioFrameDelegateFormat(const WavoAudioFrameDelegateFormat& format) {
  return pipeline()->SetCapturedRawAudioFrameCallbackFormat(ToCallbackFormat(format, false));
}

int WavoCloud::setLocalProcessedAudioFrameDelegateFormat(const WavoAudioFrameDelegateFormat& format) {
  return pipeline()->SetLocalAudioStreamDataCallbackFormat(ToCallbackFormat(format, false));
}

int WavoCloud::setMixedPlayAudioFrameDelegateFormat(const WavoAudioFrameDelegateFormat& format) {
  return pipeline()->SetMixedPlayAudioFrameCallbackFormat(ToCallbackFormat(format, true));
}

bool WavoCloud::sendCustomCmdMsg(uint32_t cmdID, const WavoData& data, bool reliable, bool ordered) {
  return !data.empty() &&
         pipeline()->SendCustomMessage(cmdID, std::string(data.begin(), data.end()), reliable, ordered);
}

// A negative count is a command, on which the pipeline gives no verdict.
bool WavoCloud::sendSEIMsg(const WavoData& data, int repeatCount) {
  if (repeatCount > 0 && (data.empty() || data.size() > kLongestSeiMessage)) return false;
  return pipeline()->SendSEIMessage(data, repeatCount) || repeatCount < 0;
}

int WavoCloud::startSpeedTest(const WavoSpeedTestParams& params) {
  wavo::SpeedTestParams test = params.convertToCppParams();
  test.bandwidth_mode = true;
  return pipeline()->StartSpeedTest(test);
}

void WavoCloud::startSpeedTest(uint32_t sdkAppId, Text userId, Text userSig,
                               mistra::wavo::WavoPipelineClient::SpeedTestBlock completion) {
  pipelineClient->SetLegacySpeedTestCallback(std::move(completion));
  pipeline()->StartSpeedTest({.sdk_app_id = sdkAppId, .user_id = userId, .user_sig = userSig});
}

void WavoCloud::stopSpeedTest() {
  pipeline()->StopSpeedTest();
  pipelineClient->SetLegacySpeedTestCallback(nullptr);
}

std::shared_ptr<VykDeviceManager> WavoCloud::getDeviceManager() {
  const std::lock_guard lock(mutex_);
  if (!deviceManager) {
    deviceManager = std::make_shared<VykDeviceManager>();
    deviceManager->setInternelDeviceManager(pipeline()->GetDeviceManager());
    pipelineClient->SetDeviceTestDelegate(deviceManager);
  }
  return deviceManager;
}

std::shared_ptr<VykBeautyManager> WavoCloud::getBeautyManager() {
  const std::lock_guard lock(mutex_);
  if (!beautyManager) {
    beautyManager = std::make_shared<VykBeautyManager>();
    beautyManager->setInternelBeautyManager(pipeline()->GetBeautyManager(Stream::kBig));
  }
  return beautyManager;
}

std::shared_ptr<VykAudioEffectManager> WavoCloud::getAudioEffectManager() {
  const std::lock_guard lock(mutex_);
  if (!audioEffectManager)
    audioEffectManager = std::make_shared<VykAudioEffectManager>(pipeline()->GetAudioEffectManager());
  return audioEffectManager;
}

void WavoCloud::setBeautyStyle(int style, int beautyLevel, int whitenessLevel, int ruddinessLevel) {
  const auto beauty = getBeautyManager();
  beauty->setBeautyStyle(style);
  beauty->setBeautyLevel(beautyLevel);
  beauty->setWhitenessLevel(whitenessLevel);
  beauty->setRuddyLevel(ruddinessLevel);
}

void WavoCloud::playAudioEffect(const WavoAudioEffectParam& effect) {
  const auto music =
      VykAudioMusicParam::initWithBGMID(effect.effectId, effect.path, effect.loopCount, effect.publish, true);
  getAudioEffectManager()->playAudioEffect(music, effect.volume, [weak = weak_from_this()](int32_t id, int32_t code) {
    const Ptr self = weak.lock();
    if (const auto delegate = self ? self->delegate() : nullptr) delegate->onAudioEffectFinished(id, code);
  });
}
