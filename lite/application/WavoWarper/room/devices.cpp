/*
 * Lists, selects and watches cameras, microphones and speakers through the SDK's device manager.
 * Most calls look the manager up afresh and return a neutral value when there is none. When a
 * device comes or goes, onDeviceChange builds a record, finds the device's name and tells the
 * client, by message for microphones and cameras and by a delayed direct call for speakers.
 */
#include "lite/application/WavoWarper/room/wavo_video_room.h"

using namespace mistra;

namespace {

constexpr unsigned kFullVolume = 100;
constexpr uint32_t kMicTestIntervalMs = 200;
constexpr int kSpeakerReportMs = 100;
constexpr int kDeviceRecordLifeMs = 10'000;

// The list is emptied first, so it holds just the present devices even if the caller passes a used
// one.
int Fill(StringPairVector& list, const WavoCloudCore::DeviceList& devices) {
  list = {};
  for (const auto& device : devices) {
    list.Append(QString::fromStdWString(device.deviceId), QString::fromStdWString(device.deviceName));
  }
  return 0;
}

}  // namespace

int CWavoVideoRoom::Camera_GetCameraList(StringPairVector* cameraList) {
  ZUZ_REQUIRE(cameraList, -1);
  return Fill(*cameraList, getCameraDevice());
}

int CWavoVideoRoom::Audio_GetMicList(StringPairVector* micList) {
  ZUZ_REQUIRE(micList, -1);
  return Fill(*micList, getMicDevice());
}

int CWavoVideoRoom::Speak_GetPlayerList(StringPairVector* playerList) {
  ZUZ_REQUIRE(playerList, -1);
  return Fill(*playerList, getSpeakDevice());
}

int CWavoVideoRoom::Camera_SetSelectedCameraId(QString id) {
  const int result = selectCameraDevice(id.toStdWString());
  // Kept only when the selection succeeded. Camera_GetSelectedCameraId falls back on it when the
  // SDK names no current camera.
  if (result == 0) m_selectedCameraId = id;
  return result;
}

int CWavoVideoRoom::Speak_SetSelectedPlayerId(QString id) {
  ZUZ_REQUIRE(getWavoCloud()->getDeviceManager(), 0);
  return getWavoCloud()->getDeviceManager()->setCurrentDevice(VykMediaDeviceTypeSpeaker, id.toUtf8());
}

QString CWavoVideoRoom::Camera_GetSelectedCameraId() {
  return CurrentDeviceId(VykMediaDeviceTypeCamera).value_or(m_selectedCameraId);
}

QString CWavoVideoRoom::Audio_GetSelectedMicId() {
  const std::optional<QString> activeMic = CurrentDeviceId(VykMediaDeviceTypeMic);
  // Having no current microphone is treated as a failed requirement, while the speaker's
  // counterpart simply answers with an empty id.
  ZUZ_REQUIRE(activeMic, {});
  return *activeMic;
}

QString CWavoVideoRoom::Speak_GetSelectedPlayerId() {
  return CurrentDeviceId(VykMediaDeviceTypeSpeaker).value_or(QString());
}

std::optional<QString> CWavoVideoRoom::CurrentDeviceId(VykMediaDeviceType type) {
  ZUZ_REQUIRE(getWavoCloud()->getDeviceManager(), std::nullopt);
  // The holder releases the SDK's object on return. The id is converted into a QString of its own
  // before that, so the result outlives the object.
  const Released<IVykDeviceInfo> device(getWavoCloud()->getDeviceManager()->getCurrentDevice(type));
  if (!device) return std::nullopt;
  return QString::fromUtf8(device->getDevicePID());
}

void CWavoVideoRoom::Audio_SetMicVolume(unsigned value) {
  IVykDeviceManager* manager = getWavoCloud()->getDeviceManager();
  // The manager is part of the condition, so a volume above 100 or a missing manager leaves the
  // device untouched.
  if (ZUZ_CHECK_AS(RequireCheck, value <= kFullVolume && manager,
                   "value >= 0 && value <= 100 && getWavoCloud()->getDeviceManager()")) {
    manager->setCurrentDeviceVolume(VykMediaDeviceTypeMic, value);
  }
}

unsigned CWavoVideoRoom::Audio_GetMicVolume() {
  ZUZ_REQUIRE(getWavoCloud()->getDeviceManager(), 0);
  return getWavoCloud()->getDeviceManager()->getCurrentDeviceVolume(VykMediaDeviceTypeMic);
}

bool CWavoVideoRoom::Audio_EnableLoopback(bool enable) {
  if (!ZUZ_CHECK_POINTER(getWavoCloud()->getDeviceManager())) return true;
  if (enable) {
    getWavoCloud()->getDeviceManager()->startMicDeviceTest(kMicTestIntervalMs);
  } else {
    getWavoCloud()->getDeviceManager()->stopMicDeviceTest();
  }
  return true;
}

void CWavoVideoRoom::onDeviceChange(const char* deviceId, VykMediaDeviceType type, VykMediaDeviceState state) {
  ZUZ_REQUIRE(m_pCallback && getWavoCloud()->getDeviceManager());
  // An active state means that a device was picked, not that one came or went, so there is nothing
  // to announce.
  if (state == VykMediaDeviceStateActive) return;
  // Shared, because the record has to outlive this call: the posted tasks below hold it until they
  // have run.
  const auto device = std::make_shared<ZuzDetectedDeviceInfo>();
  device->deviceId = QString::fromUtf8(deviceId);
  // With the active state ruled out above, everything but a removal counts as an arrival.
  device->isAdded = state != VykMediaDeviceStateRemove;

  // The name is looked up only when the delayed task runs. The captured pointer keeps the record
  // alive until then.
  if (type == VykMediaDeviceTypeSpeaker) return Post(kSpeakerReportMs, [=, this] { onSpeakerDeviceChange(*device); });
  if (type != VykMediaDeviceTypeMic && type != VykMediaDeviceTypeCamera) return ZUZ_FAULT();
  if (!LookUpDeviceName(type, *device)) return;

  const bool isCamera = type == VykMediaDeviceTypeCamera;
  device->deviceKind = isCamera ? ZuzDetectedDeviceInfo::Camera : ZuzDetectedDeviceInfo::Microphone;
  if (isCamera) ReportOperation(WM_ON_CAMERA_CHANGE, 0, 0);
  ReportOperation(WM_ON_AUDIO_DEVICE_DETECT, 0, reinterpret_cast<intptr_t>(device.get()));
  // The client has only the address, and reads it later.
  Post(kDeviceRecordLifeMs, [device] {});
}

void CWavoVideoRoom::onSpeakerDeviceChange(ZuzDetectedDeviceInfo& device) {
  if (!LookUpDeviceName(VykMediaDeviceTypeSpeaker, device)) return;
  // The client gets the fields themselves here, so this record need not live beyond the call.
  TellClient([&](Client& client) {
    client.HandleAudioDeviceDetect(device.deviceName, device.deviceId, ZuzDetectedDeviceInfo::Speaker, device.isAdded,
                                   device.isCurrentDevice);
  });
}

// False if the devices cannot be listed. One that is gone keeps its empty name.
bool CWavoVideoRoom::LookUpDeviceName(VykMediaDeviceType type, ZuzDetectedDeviceInfo& device) {
  // Searches the SDK's list for the id. A removed device is normally no longer in it, which still
  // counts as success so that the removal is reported.
  const Released<IVykDeviceCollection> pDevice(getWavoCloud()->getDeviceManager()->getDevicesList(type));
  ZUZ_REQUIRE(pDevice, false);
  for (uint32_t i = 0; i < pDevice->getCount(); ++i) {
    if (device.deviceId != QString::fromUtf8(pDevice->getDevicePID(i))) continue;
    device.deviceName = QString::fromUtf8(pDevice->getDeviceName(i));
    break;
  }
  return true;
}
