/*
 * Drives the media SDK for one local user: devices, preview, screen capture, media fed from files,
 * and the mixing of streams on the server. Init() comes first; at the end PreUninit() stops the
 * media and Uninit() then removes the callbacks. Settings and users live in the shared data
 * centre, which the device lists and the mixing read and update. Media from files runs on threads
 * that call back into this object, so they must be stopped before it goes.
 */
#include "lite/application/WavoWarper/SdkDemo/wavo_cloud_core.h"

#include "lite/application/WavoWarper/SdkDemo/mix_layout.h"
#include "lite/application/WavoWarper/SdkDemo/text.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/log.h"

using namespace mistra;
using namespace std::chrono_literals;

namespace {

// 50 blocks a second.
constexpr auto kAudioBlockInterval = 20ms;
// About 15 frames a second.
constexpr auto kVideoFrameInterval = 66ms;
constexpr VykView kNoView = 0;

}  // namespace

bool WavoCloudCore::Init(int appId, int bizId) {
  m_pCloud = ::getWavoShareInstance();
  m_dataCenter->setAppid(appId, bizId);
  // A copy, which later keeps the local user out of the remote ones in the mix. The data centre
  // must know the user id before this call.
  m_localUserId = m_dataCenter->getLocalUserInfo()->userId;
  m_pCloud->addCallback(this);
  m_pCloud->setLogCallback(this);
  m_bExiting = false;
  ReSetCallback();
  return true;
}

void WavoCloudCore::Uninit() {
  // Just forgets the preview; PreUninit() is what stops it.
  m_bPreviewing = false;
  m_pCloud->removeCallback(this);
  m_pCloud->setLogCallback(nullptr);
  m_pCloud->setAudioFrameCallback(nullptr);
}

void WavoCloudCore::PreUninit() {
  // Must come first: otherwise stopping the custom captures below would start the microphone and
  // the preview again.
  m_bExiting = true;
  m_dataCenter->m_bAccompanyEnabled = false;
  stopCloudMixStream();
  stopCustomCaptureVideo();
  stopCustomCaptureAudio();
  m_pCloud->stopAllRemoteView();
  m_pCloud->stopLocalPreview();
  m_pCloud->muteLocalVideo(WavoVideoStreamTypeBig, true);
  m_pCloud->muteLocalVideo(WavoVideoStreamTypeSub, true);
  m_pCloud->muteLocalAudio(true);
}

const WavoCloudCore::DeviceList& WavoCloudCore::getMicDevice() {
  return ListDevices(VykMediaDeviceTypeMic, L"mic", m_micList, m_dataCenter->m_micName);
}

const WavoCloudCore::DeviceList& WavoCloudCore::getSpeakDevice() {
  return ListDevices(VykMediaDeviceTypeSpeaker, L"speaker", m_speakerList, m_dataCenter->m_speakerName);
}

const WavoCloudCore::DeviceList& WavoCloudCore::getCameraDevice() {
  return ListDevices(VykMediaDeviceTypeCamera, L"camera", m_cameraList, m_dataCenter->m_cameraName);
}

// Refills the list from the SDK and notes the current device's name in the data centre. The result
// refers to the member list, so the next call for the same kind overwrites it.
const WavoCloudCore::DeviceList& WavoCloudCore::ListDevices(VykMediaDeviceType kind, const wchar_t* kindText,
                                                            DeviceList& list, std::wstring& currentName) {
  list.clear();
  ZUZ_REQUIRE(m_pCloud->getDeviceManager(), list);
  const Released<IVykDeviceInfo> current(m_pCloud->getDeviceManager()->getCurrentDevice(kind));
  // With no current device the name becomes empty.
  currentName = UTF82Wide(TextOrEmpty(current ? current->getDeviceName() : nullptr));

  const Released<IVykDeviceCollection> devices(m_pCloud->getDeviceManager()->getDevicesList(kind));
  for (uint32_t i = 0; devices && i < devices->getCount(); ++i) {
    const std::wstring name = UTF82Wide(devices->getDeviceName(i));
    // The current device is recognised by its name, so several devices of that name are all
    // marked.
    list.push_back({name, kindText, UTF82Wide(devices->getDevicePID(i)), int(i), name == currentName});
  }
  // The data centre should not name a device that the list lacks.
  if (list.empty()) currentName.clear();
  return list;
}

int WavoCloudCore::selectMicDevice(const std::wstring& id) {
  return SelectDevice(VykMediaDeviceTypeMic, id, m_dataCenter->m_micVolume);
}

int WavoCloudCore::selectSpeakerDevice(const std::wstring& id) {
  return SelectDevice(VykMediaDeviceTypeSpeaker, id, m_dataCenter->m_speakerVolume);
}

// A camera has no volume to restore.
int WavoCloudCore::selectCameraDevice(const std::wstring& id) {
  return SelectDevice(VykMediaDeviceTypeCamera, id, std::nullopt);
}

// Gives -1 without a device manager, otherwise the SDK's result for the selection; the result of
// setting the volume is not reported.
int WavoCloudCore::SelectDevice(VykMediaDeviceType kind, const std::wstring& id, std::optional<int> volume) {
  IVykDeviceManager* manager = m_pCloud->getDeviceManager();
  if (!manager) return -1;
  const int result = manager->setCurrentDevice(kind, Wide2UTF8(id).c_str());
  // After the selection, because it acts on whichever device is current.
  if (volume) manager->setCurrentDeviceVolume(kind, *volume);
  return result;
}

void WavoCloudCore::startPreview() {
  // A repeated call does nothing. The flag also tells stopCustomCaptureVideo() whether to bring
  // the preview back.
  if (!std::exchange(m_bPreviewing, true)) m_pCloud->startLocalPreview(kNoView);
}

void WavoCloudCore::stopPreview() {
  if (std::exchange(m_bPreviewing, false)) m_pCloud->stopLocalPreview();
}

void WavoCloudCore::startScreenCapture(VykView view, WavoVideoStreamType type, const WavoVideoEncParam* param) {
  m_pCloud->startScreenCapture(view, type, param);
}

IWavoScreenCaptureSourceList* WavoCloudCore::GetWndList() {
  return m_pCloud->getScreenCaptureSources({120, 70}, {20, 20});
}

void WavoCloudCore::selectScreenCaptureTarget(const WavoScreenCaptureSourceInfo& source, const RECT& area) {
  m_pCloud->selectScreenCaptureTarget(source, area, WavoScreenCaptureProperty{});
}

void WavoCloudCore::showDashboardStyle(int style) { m_pCloud->showDebugView(style != 0); }

void WavoCloudCore::connectOtherRoom(const std::string& userId, uint32_t roomId) {
  // The doubled braces are fmt's way to write single ones, and JsonQuoted() supplies the quotes of
  // the user id. Room 7 and user "ab" give {"roomId":7,"userId":"ab"}.
  const std::string request = fmt::format(R"({{"roomId":{},"userId":{}}})", int32_t(roomId), JsonQuoted(userId));
  m_pCloud->connectOtherRoom(request.c_str());
}

void WavoCloudCore::startCustomCaptureAudio(const std::string& path, int sampleRate, unsigned channels) {
  // Checked before anything is stopped, so bad arguments leave the microphone running.
  if (sampleRate <= 0 || channels == 0 || !RawFileCapture::CanOpen(path)) return;
  m_pCloud->stopLocalAudio();
  m_pCloud->enableCustomAudioCapture(true);
  // At 48000 Hz in stereo: 48000 / 50 = 960 samples, times 2 channels and 2 bytes, makes 3840
  // bytes.
  const size_t blockSize = size_t(sampleRate / (1s / kAudioBlockInterval)) * channels * sizeof(int16_t);
  // If a capture is already running, it is destroyed first, which waits for its thread to end.
  m_customAudio.emplace(path, blockSize, kAudioBlockInterval,
                        [=, this](std::span<char> block) { sendCustomAudioFrame(block, sampleRate, channels); });
}

void WavoCloudCore::startCustomCaptureVideo(const std::string& path, int width, int height) {
  if (width <= 0 || height <= 0 || !RawFileCapture::CanOpen(path)) return;
  m_pCloud->stopLocalPreview();
  m_pCloud->enableCustomVideoCapture(WavoVideoStreamTypeBig, true);
  // I420 takes one and a half bytes per pixel: a full plane of brightness and two quarter planes
  // of colour. A frame of 640 by 360 has 345600 bytes.
  m_customVideo.emplace(path, size_t(width) * height * 3 / 2, kVideoFrameInterval,
                        [=, this](std::span<char> block) { sendCustomVideoFrame(block, width, height); });
}

// Runs on the capture's thread. The frame only borrows the samples, and the next read overwrites
// them.
void WavoCloudCore::sendCustomAudioFrame(std::span<char> samples, int sampleRate, unsigned channels) {
  const WavoAudioFrame frame{WavoAudioFrameFormatPCM, samples.data(), uint32_t(samples.size()), uint32_t(sampleRate),
                             channels};
  m_pCloud->sendCustomAudioData(&frame);
}

// Also on a capture thread, the video's own, with a borrowed picture.
void WavoCloudCore::sendCustomVideoFrame(std::span<char> picture, int width, int height) {
  const WavoVideoFrame frame{.videoFormat = WavoVideoPixelFormat_I420,
                             .bufferType = WavoVideoBufferType_Buffer,
                             .data = picture.data(),
                             .length = uint32_t(picture.size()),
                             .width = uint32_t(width),
                             .height = uint32_t(height)};
  m_pCloud->sendCustomVideoData(WavoVideoStreamTypeBig, &frame);
}

void WavoCloudCore::stopCustomCaptureAudio() {
  // Waits for the thread to end, so that no block is sent after custom capture has been switched
  // off.
  m_customAudio.reset();
  m_pCloud->enableCustomAudioCapture(false);
  // The microphone returns only for a user who publishes sound, and not while shutting down.
  if (m_dataCenter->getLocalUserInfo()->publishesAudio && !m_bExiting) {
    m_pCloud->startLocalAudio(WavoAudioQualityDefault);
  }
}

void WavoCloudCore::stopCustomCaptureVideo() {
  // As with sound, the thread ends before the switch, and the camera comes back only if a preview
  // is still wanted.
  m_customVideo.reset();
  m_pCloud->enableCustomVideoCapture(WavoVideoStreamTypeBig, false);
  if (m_bPreviewing && !m_bExiting) m_pCloud->startLocalPreview(kNoView);
}

void WavoCloudCore::startCloudMixStream() {
  // Set first, because updateMixTranCodeInfo() does nothing without it.
  m_bCloudMixEnabled = true;
  updateMixTranCodeInfo();
}

void WavoCloudCore::stopCloudMixStream() {
  m_bCloudMixEnabled = false;
  // A null configuration ends the mixing.
  m_pCloud->setMixTranscodingConfig(nullptr);
}

// To be called again whenever the users or their streams change, as it builds the whole layout
// anew. It has no effect until mixing has been started.
void WavoCloudCore::updateMixTranCodeInfo() {
  if (!m_bCloudMixEnabled) return;
  if (m_dataCenter->m_appID == 0 || m_dataCenter->m_bizID == 0) {
    ZUZ_LOG("WavoDemo", "混流功能不可使用，请在WavoGetUserIDAndUserSig->VykCloudAccountInfo填写混流的账号信息");
    return;
  }
  const LocalUserInfo& self = *m_dataCenter->getLocalUserInfo();
  // While the local user publishes neither sound nor a main picture, the mix is withdrawn but
  // stays enabled, so a later call can restore it.
  if (!self.publishesAudio && !self.publishesMainVideo) return m_pCloud->setMixTranscodingConfig(nullptr);
  // Must live until the call below returns, as the configuration points to its inputs. Making it
  // also updates the remote users' rooms in the data centre.
  const MixLayout layout(*m_dataCenter, m_localUserId);
  m_pCloud->setMixTranscodingConfig(&layout.Config());
}

std::string WavoCloudCore::GetPathNoExt(const std::string& path) {
  if (path.size() < 2) return path;
  // Starts before the last character, so a backslash at the end is passed over: "C:\a\b.wav" gives
  // "C:\a\", and that in turn gives "C:\".
  const size_t separator = path.rfind('\\', path.size() - 2);
  return path.substr(0, separator == std::string::npos ? 1 : separator + 1);
}
