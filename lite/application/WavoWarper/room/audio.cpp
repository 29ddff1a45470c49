/*
 * Controls the sound that the room sends and plays. The microphone, the accompaniment and a shared
 * media file all feed one local audio stream, so each operation first updates its own flag and
 * then lets CheckNeedStartOrStopAudio decide whether that stream must run. The remaining methods
 * pass processing switches, external frames, volumes and music to the SDK, and several report
 * their outcome to the client as an operation message.
 */
#include "lite/application/WavoWarper/room/wavo_video_room.h"
#include "lite/framework/edubase/edudebug/format.h"
#include "lite/framework/edubase/platform/windows_only.h"

using namespace mistra;

namespace {

constexpr int kFullVolume = 100;
constexpr int kFullStrength = 100;
constexpr int kMicWatchdogMs = 2000;

// The scale is judged before the wish for high quality. At 0.8 or less the result is speech, at
// 0.85 it is the default whatever was asked for, and at 1.0 it is music if high quality was
// requested.
WavoAudioQuality QualityUnder(const EncoderConditions& conditions) {
  if (conditions.bitrateScale <= 0.8f) return WavoAudioQualitySpeech;
  return conditions.bitrateScale > 0.9f && conditions.highQualityAudio ? WavoAudioQualityMusic
                                                                       : WavoAudioQualityDefault;
}

std::string SwitchRequest(std::string_view api, bool enable, int level) {
  // The switch is written as 1 or 0, because a bool would be formatted as true or false. Doubled
  // braces come out as single ones.
  return fmt::format(R"({{"api":"{}","params" : {{"enable":{},"level":{}}}}})", api, int{enable}, level);
}

}  // namespace

// Reads the flags as they are now, so callers must set or clear theirs first. Audio stops only
// when the microphone, the accompaniment and media sharing are all idle.
void CWavoVideoRoom::CheckNeedStartOrStopAudio() {
  const bool needed = m_dataCenter->m_bMicOpen || m_dataCenter->m_bAccompanyEnabled ||
                      m_subStreemDataSrc.GetCurState() == State_MediaFile;
  if (!needed) return getWavoCloud()->stopLocalAudio();
  ReSetCallback();
  getWavoCloud()->startLocalAudio(QualityUnder(Conditions()));
}

int CWavoVideoRoom::Audio_OpenMic() {
  m_dataCenter->m_bMicOpen = true;
  CheckNeedStartOrStopAudio();
  getWavoCloud()->muteLocalAudio(false);
  getWavoCloud()->setAudioCaptureVolume(kFullVolume);
  m_micLevel = 0;
  // A microphone that runs already does not report itself ready again.
  if (m_isLocalAudioStartedFromLog) {
    Post(0, [this] {
      // Checked again because the microphone may be closed, or the room left, before this task
      // runs.
      if (m_isLocalAudioStartedFromLog && m_dataCenter->m_bMicOpen) ReportOperation(WM_ON_MIC_OPERATION, 0, 1);
    });
  }
  // Changes nothing: it only checks, two seconds on, that audio has started if the microphone is
  // still meant to be open.
  Post(kMicWatchdogMs, [this] {
    if (m_dataCenter->m_bMicOpen) ZUZ_CHECK(m_isLocalAudioStartedFromLog);
  });
  return 0;
}

// Silenced rather than muted, because the accompaniment and shared media travel in the same stream.
int CWavoVideoRoom::Audio_CloseMic() {
  m_dataCenter->m_bMicOpen = false;
  CheckNeedStartOrStopAudio();
  getWavoCloud()->setAudioCaptureVolume(0);
  ReportOperation(WM_ON_MIC_OPERATION, 0, 0);
  m_micLevel = 0;
  return 0;
}

int CWavoVideoRoom::Audio_ForceEnableNS(int level) {
  // Levels 1 and 2 become 30 and 60, 3 and above become 100, and zero or a negative level becomes
  // 0 with the switch off.
  const int strength = level >= 3 ? kFullStrength : std::max(level, 0) * 30;
  getWavoCloud()->callExperimentalAPI(SwitchRequest("enableAudioANS", level > 0, strength).c_str());
  return 0;
}

bool CWavoVideoRoom::Audio_EnableAEC(bool enable) {
  getWavoCloud()->callExperimentalAPI(SwitchRequest("enableAudioAEC", enable, enable ? kFullStrength : 0).c_str());
  return true;
}

bool CWavoVideoRoom::Audio_EnableAGC(bool enable) {
  const std::string request = fmt::format(R"({{"api":"enableAudioAGC","params" : {{"enable":{}}}}})", int{enable});
  getWavoCloud()->callExperimentalAPI(request.c_str());
  return true;
}

int CWavoVideoRoom::Audio_StartAccompany(const QString& applicationPath, const QString&) {
  if (!applicationPath.isEmpty()) {
    // Accepts either kind of separator. A bare file name has neither, so the result is -1 and
    // mid(0) takes the whole name.
    const int separator = std::max(applicationPath.lastIndexOf('/'), applicationPath.lastIndexOf('\\'));
    BaseLib::PlatformUtil::KillProcressByExeName(applicationPath.mid(separator + 1));
  }
  m_dataCenter->m_bAccompanyEnabled = true;
  CheckNeedStartOrStopAudio();
  getWavoCloud()->startSystemAudioLoopback(applicationPath.toUtf8());
  ReportOperation(WM_ON_ACCOMPANY_OPERATION, 0, 1);
  return 0;
}

int CWavoVideoRoom::Audio_StopAccompany() {
  getWavoCloud()->stopSystemAudioLoopback();
  // Cleared before the check, which would otherwise still count the accompaniment as a reason to
  // keep audio running.
  m_dataCenter->m_bAccompanyEnabled = false;
  CheckNeedStartOrStopAudio();
  ReportOperation(WM_ON_ACCOMPANY_OPERATION, 0, 0);
  return 0;
}

int CWavoVideoRoom::Audio_EnableExternalCapture(bool) {
  ZUZ_FAULT();
  return 0;
}

bool CWavoVideoRoom::PushMixExternalAudioFrame(bool publish, bool playout, const CPCMAudioFrameBuffer* frame) {
  // A closed speaker overrides the caller's wish for playout. If publishing is off too, mixing is
  // switched off and the frame is dropped.
  playout = playout && m_isSpeakerOpen;
  // Frames come in a stream, so the SDK is told only when the pair differs from the one last set.
  if (m_audioMixing.Get() != std::pair(publish, playout)) EnableAudioMixing(publish, playout);
  if (!publish && !playout) return true;
  if (!frame) {
    static EveryNth noFrame(1, 50);
    if (noFrame.Due()) ZUZ_FAULT();
    return true;
  }
  const WavoAudioFrame sound{WavoAudioFrameFormatPCM, static_cast<char*>(frame->data),
                             frame->length,           frame->sampleRate,
                             frame->channels,         getWavoCloud()->generateCustomPTS()};
  getWavoCloud()->mixExternalAudioFrame(&sound);
  return true;
}

void CWavoVideoRoom::EnableAudioMixing(bool publish, bool playout) {
  m_audioMixing.Set({publish, playout});
  getWavoCloud()->enableMixExternalAudioFrame(publish, playout);
}

int CWavoVideoRoom::OpenPlayer(bool open) {
  // Remote sound is silenced on every cloud that Clouds() lists, and the local playback of shared
  // media along with it.
  for (IWavoCloud* cloud : Clouds()) cloud->muteAllRemoteAudio(!open);
  m_subStreemDataSrc.MuteMesiaPlayBack(!open);
  m_isSpeakerOpen = open;
  ReportOperation(WM_ON_PLAYER_OPERATION, 0, open);
  return 0;
}

void CWavoVideoRoom::Speak_SetPlayerVolume(unsigned value) {
  ZUZ_CHECK_AS(FaultCheck, value <= kFullVolume, "value >= 0 && value <= 100");
  getWavoCloud()->setAudioPlayoutVolume(value);
}

void CWavoVideoRoom::EnableHightQualityAudio(bool enable) {
  {
    const std::lock_guard lock(m_encodingMutex);
    if (std::exchange(m_conditions.highQualityAudio, enable) == enable) return;
  }
  // Stopped first so that the next start picks its quality anew. If nothing needs audio, the check
  // below leaves it stopped.
  getWavoCloud()->stopLocalAudio();
  CheckNeedStartOrStopAudio();
}

bool CWavoVideoRoom::Audio_StartPlayMusic(int id, QString path) {
  IVykAudioEffectManager* audioEffectManager = getWavoCloud()->getAudioEffectManager();
  ZUZ_REQUIRE(audioEffectManager, false);
  // The SDK receives a bare pointer into this array, so the array must be a named local that lives
  // through the call.
  const QByteArray file = path.toLocal8Bit();
  audioEffectManager->startPlayMusic({.id = id, .path = file.constData(), .publish = true});
  return true;
}

bool CWavoVideoRoom::Audio_StopPlayMusic(int id) {
  IVykAudioEffectManager* audioEffectManager = getWavoCloud()->getAudioEffectManager();
  ZUZ_REQUIRE(audioEffectManager, false);
  audioEffectManager->stopPlayMusic(id);
  return true;
}

int64_t CWavoVideoRoom::Audio_GetMusicDurationInMS(QString path) {
  IVykAudioEffectManager* audioEffectManager = getWavoCloud()->getAudioEffectManager();
  // -1 marks a missing effect manager, since 0 could be a real duration.
  ZUZ_REQUIRE(audioEffectManager, -1);
  return audioEffectManager->getMusicDurationInMS(path.toLocal8Bit());
}

int64_t CWavoVideoRoom::Audio_GetMusicCurrentPosInMS(int id) {
  IVykAudioEffectManager* audioEffectManager = getWavoCloud()->getAudioEffectManager();
  ZUZ_REQUIRE(audioEffectManager, -1);
  return audioEffectManager->getMusicCurrentPosInMS(id);
}
