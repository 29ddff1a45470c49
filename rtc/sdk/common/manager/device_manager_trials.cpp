// The device manager's camera, microphone and speaker tests.

#include "platform/task/weak.h"
#include "rtc/sdk/common/manager/api_log.h"
#include "rtc/sdk/common/manager/device_manager.h"

namespace mistra::manager {
namespace {

constexpr int kSpeakerReportIntervalMs = 100;

}  // namespace

int DeviceManager::StartCameraDeviceTest(const video::ViewHandle& view, bool enable_custom_render) {
  MANAGER_API_LOG(kApi, "[view:0x{:08x}|enable_custom_render:{}]", video::WindowOf(view),
                  FlagText(enable_custom_render));
  return Post([=, this] { DoStartCameraDeviceTest(view, enable_custom_render); });
}

int DeviceManager::StopCameraDeviceTest() {
  MANAGER_API_LOG(kApi, "");
  return Post([this] { DoStopCameraDeviceTest(); });
}

int DeviceManager::StartMicDeviceTest(unsigned interval_ms, bool play_back) {
  MANAGER_API_LOG(kApi, "[interval_ms:{}|play_back:{}]", interval_ms, FlagText(play_back));
  return Post([=, this] { validator_->StartCaptureValidation(static_cast<int>(interval_ms), play_back); });
}

int DeviceManager::StopMicDeviceTest() {
  MANAGER_API_LOG(kApi, "");
  return Post([this] { validator_->StopCaptureValidation(); });
}

int DeviceManager::StartSpeakerDeviceTest(const std::string& file_path) {
  MANAGER_API_LOG(kApi, "[file_path:{}]", file_path);
  return Post([=, this] { validator_->StartPlayoutValidation(file_path, kSpeakerReportIntervalMs); });
}

int DeviceManager::StopSpeakerDeviceTest() {
  MANAGER_API_LOG(kApi, "");
  return Post([this] { validator_->StopPlayoutValidation(); });
}

int DeviceManager::SetCaptureResolution(int width, int height) {
  MANAGER_API_LOG(kApi, "[width:{}|heigth:{}]", width, height);
  return Post([=, this] { cameras_->SetCaptureResolution(width, height); });
}

void DeviceManager::DoStartCameraDeviceTest(const video::ViewHandle& view, bool enable_custom_render) {
  if (test_producer_) return MISTRA_LOG(kWarning, "{} DeviceManager::DoStartCameraDeviceTest reenter", *this);
  const std::string camera = GetCurrentDevice(internal::MediaDeviceType::kCamera).device_id;
  if (camera.empty()) return;
  test_producer_ = video::VideoProducer::Create(weak_from_this());
  test_producer_->SetDisplayView(view);
  test_producer_->EnableCustomRender(enable_custom_render, video::PixelFormat::kI420, video::BufferType::kByteBuffer);
  test_beauty_ = std::make_unique<BeautyManagerProxy>(test_producer_->GetBeautyManager());
  test_producer_->StartCapture(CameraParams(camera));
}

void DeviceManager::DoStopCameraDeviceTest() {
  if (!test_producer_) return;
  test_producer_->StopCapture();
  test_producer_->SetDisplayView(nullptr);
  test_beauty_.reset();
  test_producer_.reset();
}

void DeviceManager::OnError(Producer, video::VykMistraError code, const EventMsg& message) {
  Post(task::BindWeak(client_, &Client::OnError, code, message.text));
}

void DeviceManager::OnWarning(Producer, video::VykMistraWarning code, const EventMsg& message) {
  Post(task::BindWeak(client_, &Client::OnWarning, code, message.text));
}

void DeviceManager::OnCameraStarted(Producer, const EventMsg&) {
  Post(task::BindWeak(client_, &Client::OnTestCameraDidReady));
}

void DeviceManager::OnRenderFirstFrame(Producer, uint32_t width, uint32_t height, const EventMsg&) {
  Post(task::BindWeak(client_, &Client::OnFirstVideoFrame, std::string(), width, height));
}

void DeviceManager::OnCustomRenderFrame(Producer, std::unique_ptr<video::NativePixelFrame> frame) {
  dispatcher_->DispatchAsync(
      task::BindWeak(DeviceClient(), &internal::DeviceManagerClient::OnRenderVideoFrame, std::move(frame)));
}

void DeviceManager::OnPlayoutVolume(int level) {
  if (const auto client = client_.lock()) client->OnTestSpeakerVolume(level);
}

void DeviceManager::OnCaptureVolume(int level) {
  if (const auto client = client_.lock()) client->OnTestMicVolume(level);
}

}  // namespace mistra::manager
