/*
 * Decides whether the current share and this machine allow super resolution, and passes the
 * resulting limit to the render controller. A stream event is filtered by height and by a
 * configured switch, then the processor probe is posted to a worker thread; its answer returns to
 * the main thread, where OnProbed shows or hides the box. SetRenderModeAsBtn is the common end of
 * toggles, share starts and passed probes, and does nothing while the box is hidden.
 */
#include <QAbstractButton>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/csc/pair_keys.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/remotevideorender/super_resolution_probe.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/remote_video_render.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/video_buttons.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/config_keys.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

// Equals the probe's higher limit, so a taller source could not pass anyway and no probe is posted
// for it.
constexpr int kHighestSourceHeight = 720;
constexpr char kLogTag[] = "Render_SR";

}  // namespace

// The student's "超分辨率" box under the teacher's video. It shows while the teacher shares a screen whose first frame
// is at most 720 high and the processor upscales a source that high; checked, the teacher's share is upscaled. The
// choice is kept for the user and applied whenever the box becomes usable. Windows only; hidden elsewhere.
class CUIStudentSuperResolutionModeBtnController : public CUIClassControllerBase,
                                                   public IUIStudentSuperResolutionModeBtnController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    QWidget* host = GetHostControl();
    if (BaseLib::Base::GetPlatformType() != ZUZ_PLATFORM_WINDOWS) {
      if (ZUZ_CHECK_AS(RequireCheck, host, "GetHostControl()")) host->hide();
      return;
    }
    // The listeners are registered only past both checks, so on other platforms and for other
    // roles the handlers below stay idle.
    if (!ZUZ_CHECK_AS(AssertCheck, IsForStudent(), "this->IsForStudent()")) return;
    InitUI();
    if (ZUZ_CHECK_AS(RequireCheck, host, "GetHostControl()")) host->hide();
    Listen(&CUIStudentSuperResolutionModeBtnController::OnAVStateChange);
    Listen(&CUIStudentSuperResolutionModeBtnController::OnStreamTimeStampChange);
  }

 private:
  void InitUI() {
    // Both event handlers call this again. The return keeps toggled from being connected twice,
    // while a failed cast is tried anew.
    if (m_pSRModeBtn) return;
    m_pSRModeBtn = qobject_cast<QAbstractButton*>(GetHostControl());
    if (!ZUZ_CHECK_AS(AssertCheck, m_pSRModeBtn, "m_pSRModeBtn")) return;
    m_pSRModeBtn->setCheckable(true);
    // Done before connect, so restoring the saved choice does not run SetRenderModeAsBtn.
    m_pSRModeBtn->setChecked(BaseLib::Base::IntConfigOr(Zuz::ConfigKey::gloabl_int_SuperResolutionMode, 0, true) != 0);
    connect(m_pSRModeBtn, &QAbstractButton::toggled, this, [this](bool) { SetRenderModeAsBtn(); });
  }

  void SetRenderModeAsBtn() {
    QWidget* host = GetHostControl();
    if (!ZUZ_CHECK_AS(AssertCheck, host && m_pSRModeBtn, "GetHostControl() && m_pSRModeBtn")) return;
    // isHidden is about the box itself: a hidden parent does not stop the choice from being
    // applied.
    if (host->isHidden()) return;
    const bool checked = m_pSRModeBtn->isChecked();
    if (auto* remote = TryFindController<IUIRemoteVideoRenderController>();
        ZUZ_CHECK_AS(AssertCheck, remote, "pRemote")) {
      // Passes a height, not a switch: with a probed limit of 540, a checked box sends 540 and an
      // unchecked one 0.
      remote->SetSuperResolutonMode(checked ? m_heightLimit : 0);
    }
    BaseLib::Base::SetIntConfig(Zuz::ConfigKey::gloabl_int_SuperResolutionMode, checked ? 1 : 0, true);
    Zuz::DataReport::CReport("SRClick").Val(1, checked ? 1 : 0).Submit(this);
  }

  bool IsAboutOtherThanTeacher(quint64 uin) const {
    auto* classroom = TryFindController<IUIClassRoomController>();
    // Without a classroom controller the answer is false and the event is handled. With a teacher
    // id of 0, any other id counts as someone else.
    return classroom && classroom->GetTeacherUin() != uin;
  }

  void OnAVStateChange(const IVideoRoomCoreController::Evt_AVStateChange& event) {
    InitUI();
    if (IsAboutOtherThanTeacher(event.uin)) return;
    QWidget* host = GetHostControl();
    if (event.state == Zuz::EVENT_ID_HAS_SCREEN_VIDEO) {
      if (ZUZ_CHECK_AS(RequireCheck, host, "GetHostControl()")) host->setEnabled(true);
      SetRenderModeAsBtn();
    } else if (event.state == Zuz::EVENT_ID_NO_SCREEN_VIDEO) {
      if (ZUZ_CHECK_AS(RequireCheck, host, "GetHostControl()")) host->setEnabled(false);
      // Sent directly rather than through SetRenderModeAsBtn, so the tick and the saved choice
      // survive the end of the share.
      if (auto* remote = TryFindController<IUIRemoteVideoRenderController>()) remote->SetSuperResolutonMode(0);
    }
  }

  void OnStreamTimeStampChange(const IVideoRoomCoreController::Evt_StreamTimeStampChange& event) {
    if (IsAboutOtherThanTeacher(event.uin)) return;
    QWidget* host = GetHostControl();
    if (event.state != Zuz::EVENT_ID_HAS_SCREEN_VIDEO) {
      if (ZUZ_CHECK_AS(RequireCheck, host, "GetHostControl()")) host->hide();
      return;
    }
    const int height = event.height;
    // A height of 720 goes on; 721 stops here.
    if (height > kHighestSourceHeight) {
      ZUZ_LOG(kLogTag, "首帧宽度:{} 大于720, 不符合超分开启要求", height);
      return;
    }
    unsigned disabled = 0;
    Zuz::CSC::GetCommonPairValue(Zuz::CSC::kStrKeyDisableSRForStu, disabled);
    if (disabled != 0) return;
    InitUI();
    // The probe asserts that it is off the main thread, while widgets may be touched only on it,
    // hence the two posts. The QPointer turns null if the controller is destroyed before the
    // answer arrives.
    BaseLib::Base::PostDelayInSubThread(this, 0, [self = QPointer(this), height] {
      const int limit = GetCpuIsSupportSRHeightLitmitWithCache_InSubThread();
      BaseLib::Base::PostDelayInMainThread(self, 0, [self, height, limit] {
        if (self) self->OnProbed(height, limit);
      });
    });
  }

  void OnProbed(int height, int limit) {
    // Stored first, because SetRenderModeAsBtn below sends this value.
    m_heightLimit = limit;
    QWidget* host = GetHostControl();
    if (!ZUZ_CHECK_AS(RequireCheck, host, "GetHostControl()")) return;
    // Height 0 needs its own test, since a limit of 0 would satisfy 0 >= 0. A source of 540 passes
    // a limit of 540; one of 600 does not.
    if (height != 0 && limit >= height) {
      // Has to come before SetRenderModeAsBtn, which returns at once while the box is hidden.
      host->show();
      SetRenderModeAsBtn();
      return;
    }
    host->hide();
    ZUZ_LOG(kLogTag, "首帧宽度:{}, cpu支持sr源宽度(0为不支持sr):{}, 不符合超分开启要求", height, limit);
  }

  QPointer<QAbstractButton> m_pSRModeBtn;
  int m_heightLimit = 0;  // The probe's last answer, in pixels of source height.
};

ZUZ_REGISTER_CONTROLLER(CUIStudentSuperResolutionModeBtnController, IUIStudentSuperResolutionModeBtnController);
