/*
 * Turns a room's callbacks into short lines and passes them to Note, which a derived class
 * overrides to collect or print them. Operation results are told apart by their type, since the
 * same two numbers carry codes, pointers or nothing much depending on it. Callbacks for frames,
 * sound and logs have empty bodies, so a derived class overrides just those it wants. Tests
 * compare the lines word for word, so a change of wording here has to be made there too.
 */
#pragma once

#include "lite/application/WavoWarper/api/zuz_video_room.h"

// A client that puts what a video room tells it into words, and ignores the frames.
class QuietClient : public QObject, public IVideoRoomControllerCallBack {
 public:
  virtual void Note(const QString& /*event*/) {}

  void OnOperatorResule(PellixCallbackType type, unsigned long long first, long long second) override {
    if (type == WM_ON_ENDPOINTS_UPDATE_INFO) {
      // For this type both numbers are pointers to heap objects that the receiver owns. They are
      // freed on return, so nothing else may free them or keep them.
      const std::unique_ptr<int> event(reinterpret_cast<int*>(first));
      const std::unique_ptr<EndpointUpdateList> users(reinterpret_cast<EndpointUpdateList*>(second));
      // The event number is used as an index and has to lie between 0 and 10.
      for (const auto& user : *users) Note(QString("user %1 %2").arg(user.second, kEvents[*event]));
    } else if (type == WM_ON_AUDIO_DEVICE_DETECT) {
      // Unlike the objects above, the device info is only borrowed and is not freed here.
      const auto& device = *reinterpret_cast<const ZuzDetectedDeviceInfo*>(second);
      HandleAudioDeviceDetect(device.deviceName, device.deviceId, device.deviceKind, device.isAdded, false);
    } else {
      // The code travels in an unsigned number; the cast to int brings back the sign, so a camera
      // failure reads "camera -1314 1".
      Note(QString("%1 %2 %3").arg(NameOf(type)).arg(int(first)).arg(second));
    }
  }
  void OnEnterRoomResult(int code, const std::string&, int, const std::string&, int room) override {
    Note(QString("entered %1 %2").arg(code).arg(room));
  }
  void HandleAudioDeviceDetect(QString, QString id, int kind, bool added, bool) override {
    // Both texts are put in by one call, so a "%3" inside a device id is not taken for a place to
    // fill.
    Note(QString("device %1 %2 %3").arg(kind).arg(id, added ? "added" : "removed"));
  }
  void OnWavoConnectionStateChange(WavoConnectionState state) override { Note(QString("connection %1").arg(state)); }
  void onRecvCustomCmdMsgByRoomUDP(const char* user, int command, unsigned, const uint8_t* data,
                                   unsigned size) override {
    // The length is passed along because the bytes need not end in a zero.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), size);
    Note(QString("message %1 %2 %3").arg(user).arg(command).arg(text));
  }

  void OnPellixLog(QString) override {}
  void OnRealPellixLog(QString, int) override {}
  void OnSDKPreEncodeFrame(void*, int, int, Zuz::ZuzVideoSrcType, uint64_t, bool) override {}
  void OnPreMixAudioFrame(unsigned, unsigned, unsigned, uint8_t*, unsigned, uint64_t) override {}
  void OnPreSendAudioFrame(unsigned, unsigned, unsigned, uint8_t*, unsigned, uint64_t) override {}
  void OnPreMicCaptureAudioFrame(unsigned, unsigned, unsigned, uint8_t*, unsigned, uint64_t) override {}
  void OnPreRecvAudioFrame(uint64_t, const std::string&, int) override {}
  void OnSDKRemortVideo(const QString&, void*, int, int, Zuz::ZuzVideoSrcType, uint64_t) override {}
  void OnUserMicVolumeChange(uint64_t, unsigned) override {}
  void OnUserNetQualityChange(uint64_t, int) override {}
  bool OnInitHalvexEngine(StringPairVector*, HalvexSence*) override { return false; }
  void OnCameraPluginStatusChanged() override {}
  void OnPreRoomConnectBreakup() override {}
  void OnPreOpenCamera(unsigned&, unsigned&, unsigned&) override {}
  void OnVideoQosPush(SDKVideoQosType, unsigned&, unsigned&, unsigned&, unsigned&, tagViewStruct*) override {}
  void OnAudioQosPush(bool&, bool&, bool&, bool&, bool&, unsigned&, unsigned&, unsigned&, unsigned&) override {}

 private:
  // The position is the event number: 3 is "+camera", 4 "-camera". A new entry in the middle would
  // rename those after it.
  static constexpr const char* kEvents[] = {"none",   "+room",   "-room",   "+camera", "-camera", "+audio",
                                            "-audio", "+screen", "-screen", "+media",  "-media"};

  static QString NameOf(PellixCallbackType type) {
    static const std::map<PellixCallbackType, QString> names = {
        {WM_ON_EXIT_ROOM, "left"},          {WM_ON_MIC_OPERATION, "mic"},
        {WM_ON_PLAYER_OPERATION, "player"}, {WM_ON_SCREEN_SHARE_SEND_OPERATION, "screen"},
        {WM_ON_CAMERA_OPERATION, "camera"}, {WM_ON_MEDIA_FILE_OPEN_OPERATION, "media"},
        {WM_ON_CHANGE_ROLE, "role"},        {WM_ON_CAMERA_CHANGE, "cameras"}};
    // A type without a name shows as its number, so it is still seen in the output.
    return names.contains(type) ? names.at(type) : QString::number(type);
  }
};
