// The window's three device lists and what choosing in them does.

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/ClassRoomSetting/classroom_setting_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/mic_and_speaker.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/format.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

using Devices = CAVSdkOperator::DeviceList;

// How long the camera box stays disabled after a choice, which also spaces out quick repeated
// switches.
constexpr int kCameraBoxPauseMs = 2000;
// Pause between closing the old microphone and opening the new one.
constexpr int kMicReopenMs = 800;
constexpr int kSpeakerReopenMs = 1500;
constexpr char kShownWhereToChoose[] = "IsTipsUserHowToSelectCamera";

// Refills the box in one step and makes the selected device current; its ids go to `ids`, in box order.
void Refill(QComboBox& box, std::vector<std::string>& ids, const Devices& devices, const std::string& selected,
            const QString& placeholder) {
  ids.clear();
  box.clear();
  QStringList names;
  // If the selected device is not in the list, the first entry is shown as current. With ids a, b,
  // c and c selected, the size of ids is 2 when c is reached, so the index becomes 2.
  int current = 0;
  for (const auto& [id, name] : devices) {
    if (id == selected) current = static_cast<int>(ids.size());
    ids.push_back(id);
    names << QString::fromStdString(name);
  }
  // The placeholder is an item of the box without an id. The box then has index 0 while ids is
  // empty, which the range check in the slots turns away.
  if (names.isEmpty() && !placeholder.isEmpty()) {
    box.addItem(placeholder);
    box.setCurrentIndex(0);
    return;
  }
  box.addItems(names);
  // With no devices and no placeholder the box is empty, and Qt keeps its index at -1 whatever is
  // set here.
  box.setCurrentIndex(current);
}

// The sign is tested before the cast, since -1 would become a huge unsigned number.
bool Within(int index, const std::vector<std::string>& ids) {
  return index >= 0 && static_cast<size_t>(index) < ids.size();
}

}  // namespace

void CUIClassRoomSettingWndController::UpdateAllLists() {
  UpdateCameraList();
  UpdateMicAndSpeakerList();
}

void CUIClassRoomSettingWndController::UpdateCameraList() {
  auto* room = Room();
  if (!ZUZ_CHECK_AS(AssertCheck, room, "pVideoCT") || !ZUZ_CHECK_POINTER(m_selCameraCombo)) return;
  // Clearing, filling and selecting each may emit currentIndexChanged. Without the flag the slot
  // would take them for choices, and would stop the preview and pause the box on every refill.
  m_updatingCameraList = true;
  CAVSdkOperator* av = room->GetSDKOperatorNN();
  Devices cameras;
  av->GetCameraList(cameras);
  // An empty box shows its placeholder, "无摄像头".
  Refill(*m_selCameraCombo, m_selCameraComboID, cameras, av->GetSelectedCameraId(), {});
  m_updatingCameraList = false;
}

void CUIClassRoomSettingWndController::UpdateMicAndSpeakerList() {
  auto* room = Room();
  if (!ZUZ_CHECK_AS(AssertCheck, room, "pVideoCT")) return;
  // One flag covers both boxes, so it is lowered only after the second is filled. The early return
  // stands before it, so a missing room cannot leave it raised.
  m_updatingMicAndSpeakerList = true;
  CAVSdkOperator* av = room->GetSDKOperatorNN();
  if (m_selMicCombo) {
    Devices microphones;
    av->GetMicList(microphones);
    Refill(*m_selMicCombo, m_selMicComboID, microphones, av->GetSelectedMicId(), tr("默认麦克风"));
  }
  if (m_selSpeakerCombo) {
    Devices speakers;
    av->Speak_GetPlayerList(speakers);
    Refill(*m_selSpeakerCombo, m_selSpeakerComboID, speakers, av->Speak_GetSelectedPlayerId(), tr("默认播放设备"));
  }
  m_updatingMicAndSpeakerList = false;
}

// Switches the camera if the choice is new, then pauses the box, stops the preview and records
// that the user has made a choice. The last three steps also happen when the id is unchanged or
// the switch failed.
void CUIClassRoomSettingWndController::OnCameraSelectChange(int curSel) {
  if (m_updatingCameraList) return;
  if (!Within(curSel, m_selCameraComboID))
    return ZUZ_REPORT(AssertCheck, "curSel >= 0 && static_cast<size_t>(curSel) < m_selCameraComboID.size()");
  const std::string& id = m_selCameraComboID[static_cast<size_t>(curSel)];
  if (auto* room = Room(); room && id != room->GetSDKOperatorNN()->GetSelectedCameraId()) {
    CAVSdkOperator* av = room->GetSDKOperatorNN();
    // At most one notice is shown, for the first state that applies. They only inform: the switch
    // below goes ahead in all of these states and in none of them.
    if (av->IsPIPStarted_NotCompositedMode()) {
      Zuz::UIUtil::ShowToast(tr("检测到您正在开启画中画，正在切换摄像头"));
    } else if (av->IsCameraShareing()) {
      Zuz::UIUtil::ShowToast(tr("检测到您正在开启摄像头，正在切换摄像头"));
    } else if (av->IsScreenPipCameraPreviewing()) {
      Zuz::UIUtil::ShowToast(tr("检测到您正在开启画中画合成模式，正在切换摄像头"));
    }
    if (av->SetSelectedCameraId(id) != 0)
      Zuz::UIUtil::ShowToast(tr("设置摄像头失败，请检查摄像头连接后重试(042-103.2)"));
  }
  // A camera that is changing takes a moment; the box waits for it.
  Zuz::UIUtil::DisableAndEnableFrame(this, m_selCameraCombo, kCameraBoxPauseMs, false);
  StartOrStopCameraPreview(true, false);
  // Stored per user, so that this user counts as having found the camera choice.
  BaseLib::Base::SetIntConfig(kShownWhereToChoose, 1, true);
}

// Selects the microphone, and if one is open, closes it and opens it again later so that the new
// choice is used.
void CUIClassRoomSettingWndController::OnMicSelectChange(int curSel) {
  if (m_updatingMicAndSpeakerList) return;
  if (!Within(curSel, m_selMicComboID))
    return ZUZ_REPORT(AssertCheck, "curSel >= 0 && static_cast<size_t>(curSel) < m_selMicComboID.size()");
  auto* room = Room();
  if (!ZUZ_CHECK_AS(AssertCheck, room, "pVideoCT")) return;
  CAVSdkOperator* av = room->GetSDKOperatorNN();
  if (const int code = av->SetSelectedMicId(m_selMicComboID[static_cast<size_t>(curSel)], true); code != 0) {
    Zuz::UIUtil::ShowToast(zuzSprintfSafeFmt(tr("选择麦克风失败，设备不支持或已断开(code={})"), code));
    // The box already shows the refused device; refilling it puts back the one the room really has
    // selected.
    return UpdateMicAndSpeakerList();
  }
  // A closed microphone must stay closed: choosing a device is no request to open it.
  if (!av->IsMicOpen()) return;
  // The room opens the newly chosen microphone on the next opening.
  av->CloseMic();
  BaseLib::Base::PostDelayInMainThread(this, kMicReopenMs, [this] {
    // The room may have gone during the pause, so it is looked up again and not captured.
    if (auto* again = Room(); ZUZ_CHECK_AS(AssertCheck, again, "pVideoCT")) again->GetSDKOperatorNN()->OpenMic();
  });
}

void CUIClassRoomSettingWndController::OnSpeakerSelectChange(int curSel) {
  if (m_updatingMicAndSpeakerList) return;
  if (!Within(curSel, m_selSpeakerComboID))
    return ZUZ_REPORT(AssertCheck, "curSel >= 0 && static_cast<size_t>(curSel) < m_selSpeakerComboID.size()");
  auto* room = Room();
  if (!ZUZ_CHECK_AS(AssertCheck, room, "pVideoCT")) return;
  CAVSdkOperator* av = room->GetSDKOperatorNN();
  const std::string& id = m_selSpeakerComboID[static_cast<size_t>(curSel)];
  // Choosing the current device again would otherwise interrupt the sound for the length of the
  // pause.
  if (id == av->Speak_GetSelectedPlayerId()) return;
  // The speaker is closed before the device is switched and opened again after the pause. Without
  // its controller the selection is still made.
  if (auto* speaker = TryFindController<IUIMicAndSpeakerController>(); ZUZ_CHECK_AS(AssertCheck, speaker, "pMic"))
    speaker->OpenSpeaker(false);
  av->Speak_SetSelectedPlayerId(id, true);
  // Unlike the microphone, the speaker is opened afterwards without asking whether it was open
  // before the change.
  BaseLib::Base::PostDelayInMainThread(this, kSpeakerReopenMs, [this] {
    if (auto* speaker = TryFindController<IUIMicAndSpeakerController>(); ZUZ_CHECK_AS(AssertCheck, speaker, "pMic"))
      speaker->OpenSpeaker(true);
  });
}
