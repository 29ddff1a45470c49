/*
 * Adjusts the stream parameters that the SDK's flow control proposes, in place through the
 * reference arguments. OnVideoQosPush picks settings by what is being sent, and FinalVideoQosPush
 * scales the bitrate and lays the developer's values on top. It has to come second, as the fixed
 * settings would otherwise overwrite its work. The setters store the state these methods read, and
 * some also write straight to the running room by reading its current values, changing a few and
 * setting them back.
 */
#include "lite/application/Brisa/module/core/VideoRoom/AVSDKQosFilter/qos_filter.h"

#include <json/reader.h>

#include <QFile>
#include <QFileInfo>
#include <memory>

#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/WavoWarper/api/zuz_video_room.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/settings/settings.h"
#include "lite/framework/edubase/util/ui_service.h"

namespace {

// The settings of a main stream that must stay cheap: while a screen or a file is shared, or the camera floats
// uncomposited over the share.
struct VideoSettings {
  unsigned bitrate;  // kbit/s
  unsigned width;
  unsigned height;
  unsigned fps;
};
constexpr VideoSettings kFixedLow{200, 320, 240, 12};
// The placeholder settings are for the still picture sent in place of a camera; students get the
// smaller one.
constexpr VideoSettings kPlaceholderForStudent{200, 320, 240, 10};
constexpr VideoSettings kPlaceholder{300, 640, 480, 10};
// The 0 is never applied: OnVideoQosPush takes only the size and the frame rate from here and
// works the bitrate out from the proposed one.
constexpr VideoSettings kFedCamera{0, 1280, 720, 30};
constexpr VideoSettings kPrimaryMediaFile{1300, 960, 720, 20};
constexpr VideoSettings kPrimaryCamera{1100, 1280, 720, 25};
constexpr VideoSettings kPrimaryCameraHD{1200, 1920, 1080, 20};
constexpr unsigned kPrimaryScreenFps = 15;
constexpr unsigned kPrimaryScreenBitrate = 1300;
constexpr unsigned kNotPrimaryTeachingExtraBitrate = 100;

// What a fed camera's bitrate gains by the role's quality name; the first name found counts.
struct QualityStep {
  const char* name;
  int bitrateChange;
};
constexpr QualityStep kQualitySteps[] = {{"超清", 600}, {"高清", 0}, {"标清", -200}};
// Used when the role name holds none of the names above.
constexpr int kUnnamedQualityChange = 200;

// The QP ranges: the whole range for a fed camera, a narrower one for the primary-school camera.
constexpr unsigned kWholeMinQP = 0;
constexpr unsigned kWholeMaxQP = 51;
constexpr unsigned kPrimaryMinQP = 10;
constexpr unsigned kPrimaryMaxQP = 45;

// A picture whose codec and GOP type are both this one is sent with the next GOP type instead.
constexpr unsigned kReplacedGopType = 5;
constexpr unsigned kReplacementGopType = 4;

constexpr float kMaxCoefficient = 1.5f;
constexpr float kMinCoefficient = 0.3f;

constexpr unsigned kHighQualityBitrate = 36000;  // bit/s
constexpr unsigned kHighQualitySampleRate = 48000;

// The developer values: applied when above their floor.
struct DevKey {
  const char* key;
  int floor;
};
constexpr DevKey kDevWidth{"format_fix_width", 0};
constexpr DevKey kDevHeight{"format_fix_height", 0};
constexpr DevKey kDevFps{"fps", 0};
constexpr DevKey kDevBitrate{"bitrate", 10};
constexpr DevKey kDevMaxQP{"maxqp", 0};
constexpr DevKey kDevMinQP{"minqp", 0};

void Apply(const VideoSettings& settings, unsigned& bitrate, unsigned& width, unsigned& height, unsigned& fps) {
  bitrate = settings.bitrate;
  width = settings.width;
  height = settings.height;
  fps = settings.fps;
}

// The view is optional in the push callbacks, so null is accepted and simply skips the QP range.
void ApplyQP(tagViewStruct* view, unsigned minQP, unsigned maxQP) {
  if (!view) return;
  view->minQP = minQP;
  view->maxQP = maxQP;
}

// Adds a signed change, stopping at 0.
unsigned AddClamped(unsigned value, int change) {
  // Without this test 150 − 200 would wrap round to a huge unsigned bitrate.
  if (change < 0 && value < static_cast<unsigned>(-change)) return 0;
  // A negative change is converted to unsigned and wraps, which still gives the right difference:
  // 500 with −200 is 300.
  return value + change;
}

// A developer value only counts when it is an integer above its floor; other types change nothing.
void ApplyDev(const Json::Value& object, const DevKey& key, unsigned& target) {
  // A missing member reads as null, which is no integer, so the target keeps its value. As the
  // floor itself is excluded, a bitrate of 10 is ignored and 11 is applied.
  const Json::Value& value = object[key.key];
  if (value.isInt() && value.asInt() > key.floor) target = static_cast<unsigned>(value.asInt());
}

unsigned Scaled(unsigned bitrate, float coefficient) {
  return static_cast<unsigned>((coefficient + 1.0f) * 0.5f * static_cast<float>(bitrate));
}

float ClampCoefficient(float value) {
  if (value > kMaxCoefficient) value = kMaxCoefficient;
  // NaN falls to the floor too.
  if (!(static_cast<double>(value) > static_cast<double>(kMinCoefficient))) value = kMinCoefficient;
  return value;
}

// `out` is assigned only after a complete parse, so an unreadable or broken file leaves it as it
// was. Comments are allowed in the file because it is written by hand.
bool ReadDevParams(const QString& path, Json::Value& out) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = file.readAll();
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  if (!reader->parse(text.constData(), text.constData() + text.size(), &root, &errors)) return false;
  out = std::move(root);
  return true;
}

bool LiveRoomEnableHD() {
  // HD counts as enabled if the lookup leaves this value untouched.
  unsigned value = 1;
  Zuz::CSC::GetCommonPairValue("LiveRoomEnableHD", value);
  return value != 0;
}

}  // namespace

QString CAVSDKQosFilter::DevParamFilePath() {
  return QFileInfo(BaseLib::Debug::DeveloperMarkerPath()).path() + "/" + kDevParamFileName;
}

// The HD switch is read once here, so a later change of the configuration reaches only a new
// object. The developer file is looked for only on a machine with the debug key, and the message
// warns that some parameters no longer follow the flow control.
CAVSDKQosFilter::CAVSDKQosFilter(IVideoRoomCoreController* host)
    : m_host(host), m_liveRoomEnableHD(LiveRoomEnableHD()) {
  if (!BaseLib::Debug::IsDebugKeyExist_WithIO()) return;
  const QString path = DevParamFilePath();
  if (ReadDevParams(path, m_devVideoParam))
    BaseLib::UIUtil::BaseShowToast(QString("开发者注意：已经启用%1参数，部分参数不听流控指挥!!").arg(path));
}

// Reports a missing host or room and returns null in both cases, so each caller has to test the
// result.
IZuzVideoRoom* CAVSDKQosFilter::Room() const {
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_host, "m_host")) return nullptr;
  IZuzVideoRoom* room = m_host->GetGetVideoRoom_MaybeNull();
  ZUZ_CHECK_AS(SafePointerCheck, room, "pRoom");
  return room;
}

// Returns a reference to a shared null value when there is no key, no file or no such object, so
// callers can test isNull() without a copy. The outer isObject() test is needed because looking up
// a member in a JSON value of another type is an error.
const Json::Value& CAVSDKQosFilter::DevObject(const char* key) const {
  static const Json::Value s_null;
  if (!key || !m_devVideoParam.isObject()) return s_null;
  const Json::Value& object = m_devVideoParam[key];
  return object.isObject() ? object : s_null;
}

// The first case that fits decides, so the order matters: sharing comes before the placeholder,
// the placeholder before a fed camera, and all three before the rules of the D12 application. What
// no case covers keeps the proposed values.
void CAVSDKQosFilter::OnVideoQosPush(SDKVideoQosType type, unsigned& bitrate, unsigned& width, unsigned& height,
                                     unsigned& fps, tagViewStruct* view, const std::string& roleName,
                                     bool screenOrWindowSharing, bool mediaFileSharing, bool /*cameraSharing*/,
                                     bool pipNotComposited, bool placeholderVideoPushing, bool forStudent) {
  const bool mainStream = type == IVideoRoomControllerCallBack::VideoQos_Main;
  const bool sharing = screenOrWindowSharing || mediaFileSharing;
  if (mainStream && (sharing || pipNotComposited)) return Apply(kFixedLow, bitrate, width, height, fps);
  if (mainStream && placeholderVideoPushing)
    return Apply(forStudent ? kPlaceholderForStudent : kPlaceholder, bitrate, width, height, fps);
  const SharingCameraType camera = m_sharingCameraType;
  if (mainStream && (camera == SharingCamera_Phone || camera == SharingCamera_External)) {
    int change = kUnnamedQualityChange;
    // With a proposed 900 kbit/s, a role name holding "标清" gives 700, one holding "高清" stays at
    // 900 and one with no known name gets 1100.
    for (const QualityStep& step : kQualitySteps) {
      if (roleName.find(step.name) == std::string::npos) continue;
      change = step.bitrateChange;
      break;
    }
    // The new bitrate is computed into a temporary before Apply writes to `bitrate`, so the
    // proposed value is still intact when it is read.
    Apply({AddClamped(bitrate, change), kFedCamera.width, kFedCamera.height, kFedCamera.fps}, bitrate, width, height,
          fps);
    return ApplyQP(view, kWholeMinQP, kWholeMaxQP);
  }

  // The rules below are for this application alone; the ones above hold everywhere.
  if (!Zuz::Core::IsAppForD12()) return;
  const bool subStream = type == IVideoRoomControllerCallBack::VideoQos_Sub;
  // Comes before the mode test, so a shared media file gets these settings in either mode.
  if (subStream && mediaFileSharing && !screenOrWindowSharing)
    return Apply(kPrimaryMediaFile, bitrate, width, height, fps);
  if (BaseLib::Base::IntConfigOr("int_isPrimaryTecheMode", 0, false) == 0) {
    // Outside the primary teaching mode the proposal stands, with a fixed addition: 800 becomes
    // 900 kbit/s.
    bitrate += kNotPrimaryTeachingExtraBitrate;
    return;
  }
  if (subStream) {
    // The size is left as proposed here; only the frame rate and the bitrate are fixed.
    fps = kPrimaryScreenFps;
    bitrate = kPrimaryScreenBitrate;
    return;
  }
  if (!mainStream) return;
  Apply(kPrimaryCamera, bitrate, width, height, fps);
  ApplyQP(view, kPrimaryMinQP, kPrimaryMaxQP);
  // Replaces the settings applied two steps earlier but keeps the QP range: 1920 × 1080 at 1200
  // kbit/s and 20 frames instead of 1280 × 720 at 1100 and 25.
  if (m_liveRoomEnableHD) Apply(kPrimaryCameraHD, bitrate, width, height, fps);
}

void CAVSDKQosFilter::FinalVideoQosPush(SDKVideoQosType type, unsigned& bitrate, unsigned& width, unsigned& height,
                                        unsigned& fps, tagViewStruct* view, const std::string& /*roleName*/,
                                        bool screenOrWindowSharing, bool mediaFileSharing, bool /*cameraSharing*/,
                                        bool pipNotComposited, bool placeholderVideoPushing) {
  if (view && view->width != 0 && view->codecType == kReplacedGopType && view->gopType == kReplacedGopType)
    view->gopType = kReplacementGopType;
  const char* devKey = nullptr;
  if (type == IVideoRoomControllerCallBack::VideoQos_Sub) {
    // Scaled before the developer's values are applied, so a bitrate from the file is taken
    // literally.
    bitrate = Scaled(bitrate, m_subStreamBitrateCoefficient);
    // A media file goes before a screen when both flags are set. With neither, the key stays null
    // and DevObject answers with the null value.
    devKey = mediaFileSharing ? "mediafile" : screenOrWindowSharing ? "screen" : nullptr;
  } else if (type == IVideoRoomControllerCallBack::VideoQos_Main) {
    bitrate = Scaled(bitrate, m_mainStreamBitrateCoefficient);
    // A floating camera or the placeholder keeps its fixed settings; the developer's camera values
    // are not meant for them.
    if (!pipNotComposited && !placeholderVideoPushing) devKey = "camera";
  }
  const Json::Value& dev = DevObject(devKey);
  if (dev.isNull()) return;
  ApplyDev(dev, kDevWidth, width);
  ApplyDev(dev, kDevHeight, height);
  ApplyDev(dev, kDevFps, fps);
  ApplyDev(dev, kDevBitrate, bitrate);
  if (!view) return;
  ApplyDev(dev, kDevMaxQP, view->maxQP);
  ApplyDev(dev, kDevMinQP, view->minQP);
}

// Acts only when the mode is on and the proposed codec is the matching one; the five switches and
// the codec itself pass unchanged. Unlike the video bitrates, this one is in bit/s.
void CAVSDKQosFilter::OnAudioQosPush(bool&, bool&, bool&, bool&, bool&, unsigned& codecType, unsigned& bitrate,
                                     unsigned& sampleRate, unsigned& channels) {
  if (!m_isHightQualityAudio || codecType != kAacHighQualityCodec) return;
  bitrate = kHighQualityBitrate;
  sampleRate = kHighQualitySampleRate;
  channels = 1;
}

void CAVSDKQosFilter::SetHightQualityAudio(bool on) {
  IZuzVideoRoom* room = Room();
  // Without a room the wish is dropped and not stored, so it has to be made again once there is
  // one.
  if (!room) return;
  ZUZ_LOG("CAVSDKQosFilter", "AudioQOS : 高音质{}", on ? 1 : 0);
  m_isHightQualityAudio = on;
  UpdateSDKQosInfo();
  room->EnableHightQualityAudio(on);
}

void CAVSDKQosFilter::SetCameraSharingType(SharingCameraType type) {
  // Stored before the update, which reads it, and kept even when there is no room yet, since later
  // pushes read it too.
  m_sharingCameraType = type;
  UpdateSDKQosInfo();
}

// Widens the QP range of the running main picture for a fed camera without waiting for the next
// push. The structures are filled by the reading call first, so the writing call returns all other
// values as they were.
void CAVSDKQosFilter::UpdateSDKQosInfo() {
  IZuzVideoRoom* room = Room();
  if (!room) return;
  const SharingCameraType camera = m_sharingCameraType;
  if (camera != SharingCamera_Phone && camera != SharingCamera_External) return;
  tagAudioControl AudioCtrl;
  tagVideoControl VideoCtrl;
  if (!ZUZ_CHECK_AS(AssertCheck, room->GetOrSetNewQosValue(true, &AudioCtrl, &VideoCtrl),
                    "pRoom->GetOrSetNewQosValue(true, &AudioCtrl, &VideoCtrl)"))
    return;
  tagViewStruct* big = VideoCtrl.bigView;
  // A big view counts as absent only when it is both unused and without a width; either one is
  // enough to go on.
  if (!big || (big->inUse == 0 && big->width == 0)) return;
  ApplyQP(big, kWholeMinQP, kWholeMaxQP);
  ZUZ_CHECK_AS(AssertCheck, room->GetOrSetNewQosValue(false, &AudioCtrl, &VideoCtrl),
               "pRoom->GetOrSetNewQosValue(false, &AudioCtrl, &VideoCtrl)");
}

// The sub stream comes first. Values are limited to 0.3 to 1.5, so 2.0 is stored as 1.5 and 0.1 as
// 0.3, and they take effect at the next FinalVideoQosPush.
void CAVSDKQosFilter::SetBiteRateCoefficient(float subStream, float mainStream) {
  m_subStreamBitrateCoefficient = ClampCoefficient(subStream);
  m_mainStreamBitrateCoefficient = ClampCoefficient(mainStream);
}

float CAVSDKQosFilter::GetAvgVideoStreemCoefficient() const {
  return (m_subStreamBitrateCoefficient + m_mainStreamBitrateCoefficient) * 0.5f;
}

void CAVSDKQosFilter::UpdateCameraResolution(int width, int height) {
  IZuzVideoRoom* room = m_host ? m_host->GetGetVideoRoom_MaybeNull() : nullptr;
  if (!ZUZ_CHECK_AS(SafePointerCheck, room, "pRoom")) return;
  tagAudioControl AudioCtrl;
  tagVideoControl VideoCtrl;
  // Reads everything first because the write below sends the complete structures; only the size of
  // the big view differs.
  if (!ZUZ_CHECK_AS(AssertCheck, room->GetOrSetNewQosValue(true, &AudioCtrl, &VideoCtrl),
                    "pRoom->GetOrSetNewQosValue(true, &AudioCtrl, &VideoCtrl)"))
    return;
  if (VideoCtrl.bigView) {
    VideoCtrl.bigView->width = static_cast<unsigned>(width);
    VideoCtrl.bigView->height = static_cast<unsigned>(height);
  }
  ZUZ_CHECK_AS(AssertCheck, room->GetOrSetNewQosValue(false, &AudioCtrl, &VideoCtrl),
               "pRoom->GetOrSetNewQosValue(false, &AudioCtrl, &VideoCtrl)");
}
