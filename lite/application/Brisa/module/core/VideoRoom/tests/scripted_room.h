/*
 * Takes the place of the conferencing SDK, so that classroom code can be driven without a network
 * or devices. Calls that act pass through one function, which appends a text to a list and looks
 * up the same text for a scripted answer; that text is thus both the record and the key. Starting
 * a device completes nothing: the test must afterwards report the result to the controller as an
 * SDK would. Queries read public fields that the test sets. The list and the answers have no lock,
 * so recorded calls belong on one thread, while the audio mixing hook takes a mutex and a few
 * values are atomic.
 */
#pragma once

#include <QTimer>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "lite/application/WavoWarper/api/zuz_video_room.h"

// A video room whose answers the test sets. It notes each call that changes something, by name, and answers 0 to
// operations that `answers` does not name. Devices: two microphones, one speaker, one camera.
class ScriptedRoom final : public IZuzVideoRoom {
 public:
  // Some texts carry arguments, so one argument can be refused by itself: an answer for "SelectMic
  // mic0" leaves other microphones at 0. The call is noted before the lookup, so refused calls
  // appear in the list too.
  int Answer(const std::string& call) {
    calls.push_back(call);
    const auto found = answers.find(call);
    return found == answers.end() ? 0 : found->second;
  }
  // The calls so far, and forgets them.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }

  bool IsWavoSDK() override { return wavo; }
  // The calls that return a bool turn the scripted number round: 0, also the default, is true, and
  // another number is false.
  bool CanEnterRoomNow() override { return Answer("CanEnterRoomNow?") == 0; }
  int ClearCallback(IVideoRoomControllerCallBack*) override { return 0; }
  bool StartContextAndEnterRoom(IVideoRoomControllerCallBack*, unsigned roomId, bool, const char* userId, const char*,
                                const char*, const char* roleName, const ZuzEnterRoomSignExtInfo* ext) override {
    // The pointers are only borrowed for the call, so their contents are copied. A null `ext`
    // leaves a default signature. The entry is stored even when the answer then refuses it.
    entered = {roomId, userId, roleName, ext ? *ext : ZuzEnterRoomSignExtInfo{}};
    return Answer("Enter") == 0;
  }
  int SwitchVideoRoom(unsigned) override { return 0; }
  // There is no result to return, so an answer scripted for "Exit" has no effect. The leave is
  // over only when the test reports it, or when the caller stops waiting.
  void ClearUpAndExitRoomAndDestoryContext() override { Answer("Exit"); }
  void ChangeRoll(const char* role) override {
    Answer(std::string("ChangeRoll ") + role);
    // This form takes the new role at once. The one with an authorisation below only notes the
    // request and leaves `currentRole` as it was.
    currentRole = role;
  }
  int ChangeRoleWithAuth(const char* role, uint64_t rights, const std::string& key) override {
    // The parts are joined by single spaces. An empty role with rights 255 therefore gives
    // "ChangeRoleWithAuth  255 " with two spaces before the number, followed by the key.
    return Answer("ChangeRoleWithAuth " + std::string(role) + " " + std::to_string(rights) + " " + key);
  }
  QString GetCurrentRoll() override { return QString::fromStdString(currentRole); }
  QString GetCurrentRoleOrChangingToRole() override { return GetCurrentRoll(); }
  int Share_StartShareScreen_1(IZuzVideoCaptureCallback*) override { return Answer("StartScreen"); }
  int Share_StopShareScreen_1() override { return Answer("StopScreen"); }
  int Share_StartShareMediaFile_2(const char* file, IZuzVideoCaptureCallback* puller, IVideoRenderCallback*) override {
    // A share fed by a puller has no file. Null is stored as an empty string, because a
    // std::string must not be built from a null pointer.
    mediaFile = file ? file : "";
    mediaPuller = puller;
    return Answer("StartMedia");
  }
  int Share_StopMediaFile_2() override { return Answer("StopMedia"); }
  bool StartPreviewCamera(IVideoRenderCallback* render, bool) override {
    previewRender = render;
    return Answer("StartPreview") == 0;
  }
  bool StopPreviewCamera() override { return Answer("StopPreview") == 0; }
  void SwitchCamera(bool) override {}
  bool IsCurFrontCamera() override { return true; }
  WindowThumbs GetAllWindowsThumb(QSize) override { return windowThumbs; }
  // As the real room: it plays HTTP and RTMP addresses.
  bool ContainSupportProcolPresuffix(const QString& text) override {
    return text.startsWith("http", Qt::CaseInsensitive) || text.startsWith("rtmp", Qt::CaseInsensitive);
  }
  void SetVideoStreamEncodeParam(bool, ZuzEncodeVideoParam param, const QSize*) override {
    // Level comes before frame rate: "EncodeParam 6 20" is level 6 at 20 frames a second. The
    // other two arguments are not noted.
    Answer("EncodeParam " + std::to_string(param.level) + " " + std::to_string(param.fps));
  }
  void SetVideoStreamEncodeBitrateScale(float value) override { scale = value; }
  int Share_StartShareCamera_3(IVideoRenderCallback*) override { return Answer("StartCamera"); }
  int Share_StopShareCamera_3() override { return Answer("StopCamera"); }
  bool FillExternalCaptureFrame(void*, int, QSize) override { return Answer("Fill") == 0; }
  bool EnableExternalCapture(bool enable) override {
    // The flag changes before the answer is looked up, so it follows the request even when the
    // script refuses it.
    external = enable;
    return Answer(enable ? "External on" : "External off") == 0;
  }
  bool isEnableExternalCapture() override { return external; }
  bool MediaFile_PausePlay() override { return Answer("PauseMedia") == 0; }
  bool MediaFile_ResumePlay() override { return Answer("ResumeMedia") == 0; }
  bool MediaFile_GetPos(long long&, long long&) override { return false; }
  bool MediaFile_SetPos(long long) override { return false; }
  void BindScreenLocalPreviewRender(IVideoRenderCallback*) override {}
  void BindRender(IVideoRenderCallback* render, uint64_t uin, AVStreamType type) override {
    // A null render, which unbinds the user's stream, is marked by " none" at the end of the text.
    Answer("BindRender " + std::to_string(uin) + " " + std::to_string(int{type}) + (render ? "" : " none"));
  }
  bool Util_SetVideoFrameExtData(const char*, int) override { return true; }
  QString Util_GetRoomStatParam(ZuzRoomStatParam* statistics) override {
    *statistics = stats;
    // `serverIp` is written over the copied statistics, so a test sets the address in that field
    // and not in `stats`.
    statistics->serverIp = serverIp;
    return "statistics";
  }
  int Camera_SetSelectedCameraId(QString id) override { return Answer("SelectCamera " + id.toStdString()); }
  QString Camera_GetSelectedCameraId() override { return "cam0"; }
  int Camera_GetCameraList(StringPairVector* list) override {
    for (const auto& [id, name] : cameras) list->Append(id, name);
    return 0;
  }
  bool Audio_EnableLoopback(bool) override { return true; }
  int Audio_ForceEnableNS(int) override { return 0; }
  bool Audio_IsNSForcedOn() override { return false; }
  bool Audio_EnableAEC(bool) override { return true; }
  bool Audio_IsAECEnable() override { return false; }
  bool Audio_EnableAGC(bool) override { return true; }
  bool Audio_IsAGCEnable() override { return false; }
  // The answer tells only whether the request was accepted. `Audio_IsMicOpen` stays false
  // throughout, so the open state has to come from the result that the test reports.
  int Audio_OpenMic() override { return Answer("OpenMic"); }
  int Audio_CloseMic() override { return Answer("CloseMic"); }
  bool Audio_IsMicOpen() override { return false; }
  int Audio_SetSelectedMicId(QString id) override { return Answer("SelectMic " + id.toStdString()); }
  QString Audio_GetSelectedMicId() override { return selectedMic; }
  int Audio_GetMicList(StringPairVector* list) override {
    for (const auto& [id, name] : microphones) list->Append(id, name);
    return 0;
  }
  void Audio_SetMicVolume(unsigned value) override { micVolume = value; }
  unsigned Audio_GetMicVolume() override { return micVolume; }
  void Audio_SetMicEnhance(unsigned value) override { micGain = value; }
  unsigned Audio_GetMicEnhance() override { return micGain; }
  unsigned Audio_GetMicDynamicVolume() override { return micLevel; }
  unsigned Audio_GetAudioDynamicVolume() override { return 0; }
  bool Audio_IsAccompanyEnable() override { return false; }
  int Audio_StartAccompany(const QString&, const QString&) override { return Answer("StartAccompany"); }
  int Audio_StopAccompany() override { return Answer("StopAccompany"); }
  int Audio_EnableExternalCapture(bool) override { return 0; }
  // From the audio threads.
  bool PushMixExternalAudioFrame(bool publish, bool playout, const CPCMAudioFrameBuffer* frame) override {
    std::lock_guard lock(mixLock);
    // A null frame switches mixing off for the given directions. A real one adds to a single
    // counter: a block meant for both publishing and playout counts as published.
    if (!frame)
      mixOffs.push_back({publish, playout});
    else
      ++(publish ? publishedBlocks : playedBlocks);
    return true;
  }
  int Speak_OpenPlayer() override { return Answer("OpenPlayer"); }
  int Speak_ClosePlayer() override { return Answer("ClosePlayer"); }
  int Speak_SetSelectedPlayerId(QString id) override { return Answer("SelectPlayer " + id.toStdString()); }
  QString Speak_GetSelectedPlayerId() override { return "spk0"; }
  int Speak_GetPlayerList(StringPairVector* list) override {
    list->Append("spk0", "Speakers");
    list->Append("mix", "WAVO Audio Device");
    return 0;
  }
  void Speak_SetPlayerVolume(unsigned) override {}
  unsigned Speak_GetPlayerVolume() override { return 0; }
  // Notes the list as "user:kind" words, and answers on the next turn of the loop, as the room does.
  int RequestPullUserVideoList(PullList list, IPullUserVideoCallback* callback) override {
    // The kind is noted as its number, so a camera (1) and a screen (2) of one user read "40002:1
    // 40002:2". An empty list gives an empty text, which is still added to `pulls`.
    std::string text;
    for (const auto& [user, kind] : list)
      text += (text.empty() ? "" : " ") + user.toStdString() + ":" + std::to_string(int{kind});
    pulls.push_back(text);
    // The callback is a QObject, held weakly like the room holds it.
    QTimer::singleShot(0, dynamic_cast<QObject*>(callback),
                       [callback, list] { callback->OnRequestPullUserVideoListResult(list, 0, {}); });
    // The callback was queued above with code 0 whatever is answered here, so a script can make
    // the request itself fail but not its result.
    return Answer("Pull");
  }
  bool SendSDKVideoRoomUDPCustomMessage(int, const uint8_t*, int, bool) override { return true; }
  void EnableHightQualityAudio(bool on) override { Answer(on ? "HighQualityAudio on" : "HighQualityAudio off"); }
  // Hands out a copy of `qosView` and takes back what is written, as the room keeps its own values.
  int GetOrSetNewQosValue(bool get, tagAudioControl*, tagVideoControl* video) override {
    // Here the convention is the reverse of the other int calls: a refusal returns 0 and a success
    // returns 1.
    if (Answer(get ? "QosGet" : "QosSet") != 0) return false;
    if (get) {
      // The caller gets a pointer, so the copy is a member that outlives the call. Changes to it
      // reach `qosView` only through a later set, and the next get overwrites it.
      handedQosView = qosView;
      video->bigView = hasQosView ? &handedQosView : nullptr;
    } else if (video->bigView) {
      qosView = *video->bigView;
    }
    return true;
  }
  void SetBeautyStyle(int style, unsigned smooth, unsigned white, unsigned lessYellow) override {
    // The numbers are style, smoothing, whitening and less-yellow, in that order: "Beauty 0 30 40
    // 0".
    Answer("Beauty " + std::to_string(style) + " " + std::to_string(smooth) + " " + std::to_string(white) + " " +
           std::to_string(lessYellow));
  }
  bool Audio_StartPlayMusic(int, QString path) override {
    Answer("PlayMusic " + path.toStdString());
    return true;
  }
  bool Audio_StopPlayMusic(int id) override {
    Answer("StopMusic " + std::to_string(id));
    return true;
  }
  // Asked on a worker thread: set them before the query.
  int64_t Audio_GetMusicDurationInMS(QString) override { return musicDurationMs; }
  int64_t Audio_GetMusicCurrentPosInMS(int) override { return musicPositionMs; }

  // The arguments of the latest entry; a second entry overwrites them.
  struct Entry {
    unsigned roomId = 0;
    std::string userId;
    std::string role;
    ZuzEnterRoomSignExtInfo sign;
  };

  std::vector<std::string> calls;
  std::mutex mixLock;
  std::vector<std::pair<bool, bool>> mixOffs;  // Calls without a frame.
  int publishedBlocks = 0;
  int playedBlocks = 0;  // Played out only.
  std::atomic<int64_t> musicDurationMs = -1;
  std::atomic<int64_t> musicPositionMs = -1;
  std::string mediaFile;
  IZuzVideoCaptureCallback* mediaPuller = nullptr;
  IVideoRenderCallback* previewRender = nullptr;  // The camera preview's, from its start on.
  std::vector<std::string> pulls;
  // An answer stays until it is changed or erased, so a scripted refusal applies to each later
  // call of the same text.
  std::map<std::string, int> answers;
  bool hasQosView = true;
  tagViewStruct qosView;
  tagViewStruct handedQosView;
  Entry entered;
  std::string currentRole = "1|ppt|screen|camera|media|自适应";
  // The "mix" device is listed beside the real one, as it is among the speakers, so that a test
  // can see whether it is filtered out.
  std::vector<std::pair<QString, QString>> microphones = {{"mic0", "Built-in"}, {"mix", "WAVO Audio Device"}};
  std::vector<std::pair<QString, QString>> cameras = {{"cam0", "Camera"}};
  WindowThumbs windowThumbs;  // The windows that a window share offers.
  QString selectedMic = "mic0";
  uint32_t serverIp = 0;  // Host order; the real room names none.
  unsigned micVolume = 0;
  unsigned micGain = 0;
  unsigned micLevel = 0;  // What the microphone hears now, 0 to 100.
  bool external = false;
  // False stands for a room of the older SDK kind.
  std::atomic<bool> wavo = true;
  ZuzRoomStatParam stats;  // What the room's statistics say.
  float scale = 0;         // The encoder's last bitrate scale; 0 before any.
};
