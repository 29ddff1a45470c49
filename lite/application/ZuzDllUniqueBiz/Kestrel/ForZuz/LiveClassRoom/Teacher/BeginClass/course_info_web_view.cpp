/*
 * Loads the course page into a web view and keeps its address in step with the class. The address
 * is put once when the host frame is created and again on each class-state push. For students,
 * three events also lead to UpdateShowOrHideState, which works out visibility afresh from the
 * classroom and the video renderer instead of keeping a flag of its own.
 */
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/request_pull_video_view.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/class_begin.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/interaction_container.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/remote_video_render.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr int kViewListSettleMs = 500;
enum PageState : int { kBegun = 1, kNotBegun = 2 };

}  // namespace

// The course's page before the class: above "上课" for the teacher, and in the students' interaction container,
// where it shows only while the class is off and no teacher video is drawn. Its address carries the class state and
// is put again on every class-state push.
class CCourseInfoWebViewForZuz : public CUIZuzWebKitControllerBase, public ICourseInfoWebViewForZuz {
 public:
  using CUIZuzWebKitControllerBase::CUIZuzWebKitControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    Listen<IUIClassRoomController::Evt_ClassStatePush>([this] { OnClassStateChange(); });
    if (IsForStudent()) {
      Listen<IUIRemoteVideoRenderController::Evt_BigViewRenderChange>([this] { UpdateShowOrHideState(); });
      Listen<IRequestPullVideoViewCoreController::Evt_ViewListChange>(
          [this](const IRequestPullVideoViewCoreController::Evt_ViewListChange& event) {
            // An empty list triggers no check; any other list is followed by one 500 ms later,
            // which reads the state as it is by then.
            if (event.views.empty()) return;
            BaseLib::Base::PostDelayInMainThread(this, kViewListSettleMs, [this] { UpdateShowOrHideState(); });
          });
    }
    UpdateWebView();
  }

 private:
  void UpdateWebView() {
    auto* classroom = TryFindController<IUIClassRoomController>();
    if (!classroom) return ZUZ_FAULT();
    const char* page = IsForTeacherOrMgr() ? "client/teacher.html" : "client/index.html";
    // The context ID fills both gid and courseid, because %2 occurs twice. A running class gives
    // state=1, one that is off gives state=2.
    const QString fragment = QString("#uin=%1&gid=%2&courseid=%2&state=%3&skin=win-white")
                                 .arg(Zuz::Core::GetSelfTinyID())
                                 .arg(GetContextID())
                                 .arg(classroom->IsClassBegin() ? kBegun : kNotBegun);
    PutUrl(Zuz::CourseSiteUrl(QString("/") + page + fragment), false, false, true, true, false);
  }

  // The address contains the state, so it has to be rebuilt here; the visibility in the container
  // matters for students alone.
  void OnClassStateChange() {
    UpdateWebView();
    if (IsForStudent()) UpdateShowOrHideState();
  }

  void UpdateShowOrHideState() {
    if (!ZUZ_CHECK_AS(RequireCheck, GetHostControlRootWnd(), "GetHostControlRootWnd()")) return;
    auto* classroom = TryFindController<IUIClassRoomController>();
    if (!ZUZ_CHECK_AS(RequireCheck, classroom, "pClassCT")) return;
    // Either a running class or a drawn teacher video hides the page. Without a render controller
    // the class state decides alone.
    bool hidden = classroom->IsClassBegin();
    if (auto* render = TryFindController<IUIRemoteVideoRenderController>())
      hidden = hidden || render->IsHasTeacherVideo();
    if (!IsForStudent()) return;
    auto* container = TryFindController<IUIClassInteractionContainerController>();
    if (!ZUZ_CHECK_AS(SafePointerCheck, container, "pInterActionCtrl")) return;
    container->SetRelativePageVisible(GetHostControl(), !hidden);
  }
};

ZUZ_REGISTER_CONTROLLER(CCourseInfoWebViewForZuz, ICourseInfoWebViewForZuz);
