#include <QStackedWidget>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/video_area_pages.h"
#include "lite/framework/edubase/edudebug/debug.h"

// Shows the page of the teacher's window that fits the own role and the class state, at set-up and on every class
// state push.
class CUIVideoAreaStackedPageSwitherController : public CUIClassControllerBase,
                                                 public IUIVideoAreaStackedPageSwitherController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    m_pQStackedWidget = qobject_cast<QStackedWidget*>(GetHostControl());
    if (!ZUZ_CHECK_AS(AssertCheck, m_pQStackedWidget, "m_pQStackedWidget")) return;
    Listen(&CUIVideoAreaStackedPageSwitherController::OnClassStatePush);
    if (m_currentPage == -1) SwitchPageTo(IsForTeacherOrMgr() ? kTeacherBeforeClass : kStudentBeforeClass);
  }

  void SwitchPageTo(StackedPagesIndex index) override {
    ZUZ_TRACE(ZUZ_LOG_INFO, "VideoAreaStackedPageSwither: switch to:{}", static_cast<int>(index));
    if (!ZUZ_CHECK_AS(AssertCheck, m_pQStackedWidget, "m_pQStackedWidget")) return;
    m_currentPage = index;
    m_pQStackedWidget->setCurrentIndex(index);
  }

  int GetCurrentPage() override { return m_currentPage; }
  QStackedWidget* GetStackedContainer() override { return m_pQStackedWidget; }

 private:
  void OnClassStatePush(const IUIClassRoomController::Evt_ClassStatePush& push) {
    const bool manager = IsForTeacherOrMgr();
    if (!push.bClassBegin) return SwitchPageTo(manager ? kTeacherBeforeClass : kStudentBeforeClass);
    if (push.uCurrentTeacherUin == Zuz::Core::GetSelfTinyID()) return SwitchPageTo(kSelfIsCurrentTeacher);
    SwitchPageTo(manager ? kSelfIsAssistant : kStudentInClass);
  }

  QPointer<QStackedWidget> m_pQStackedWidget;
  int m_currentPage = -1;
};

ZUZ_REGISTER_CONTROLLER(CUIVideoAreaStackedPageSwitherController, IUIVideoAreaStackedPageSwitherController);
