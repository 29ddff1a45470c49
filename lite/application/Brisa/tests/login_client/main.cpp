// A client with the real controllers and no windows of its own. It logs in with $LOGIN_UIN and $LOGIN_TICKET, or else
// from the stored record, prints what happens, and answers every box with its first button.

#include <iostream>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/interfaces/course_list.h"
#include "lite/application/Brisa/tests/core/small_host.h"
#include "lite/application/Brisa/util/setup/app_entry.h"
#include "lite/framework/edubase/base/posting.h"

namespace {

using BaseLib::Base::PostDelayInMainThread;
using Zuz::Core::FindGlobalController;
using Login = ILoginCoreController;

void Print(const QString& line) { std::cout << line.toStdString() << std::endl; }

void AnswerBox(const CZuzMsgBoxWidget::Evt_GoloableMessageBoxEvent& event) {
  if (!event.bShow || !event.pMsgBox) return;
  Print("box " + event.strText);
  PostDelayInMainThread(event.pMsgBox, 0, [box = event.pMsgBox, label = event.strBtn1Text] {
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
      if (button->text() == label) return button->click();
    }
  });
}

void PrintCourses() {
  QVector<ICourseListCoreController::CourseInfo> courses;
  FindGlobalController<ICourseListCoreController>()->GetCourseList(courses);
  for (const auto& course : courses) Print("course " + course.name);
}

void LogIn() {
  CCoreControllerBase* global = Zuz::Core::GetGoloableController();
  global->Listen<Login::Evt_OnLoginStepChange>(
      [](const Login::Evt_OnLoginStepChange& event) { Print("step " + QString::number(event.nCurStep)); });
  global->Listen<Login::Evt_OnLogIn>([] { Print("logged in"); });
  global->Listen<Login::Evt_OnKickOff>([] { Print("kicked off"); });
  global->Listen<ICourseListCoreController::Evt_CourseInfoUpdate>([] { PrintCourses(); });
  global->Listen<CZuzMsgBoxWidget::Evt_GoloableMessageBoxEvent>(
      [](const CZuzMsgBoxWidget::Evt_GoloableMessageBoxEvent& event) { AnswerBox(event); });

  auto* login = FindGlobalController<Login>();
  if (qEnvironmentVariableIsSet("LOGIN_UIN")) {
    const Login::LoginKeys keys = {{"uid_uin", qEnvironmentVariable("LOGIN_UIN")},
                                   {"uid_a2", qEnvironmentVariable("LOGIN_TICKET")}};
    return login->OnTarnUserLogin(Login::TarnLogin, keys, {}, false);
  }
  const quint64 uin = login->CanDirectLoginLastUser();
  if (uin == 0 || !login->TryDirectLoginUser(uin)) Print("nobody to log in");
}

class Host final : public SmallHost {
  void OnAppCoreEvent(AppCoreEvent event, const QVariant&, const QVariant&) override {
    if (event == ACE_GlobalControllersAdded) PostDelayInMainThread(nullptr, 0, LogIn);
  }
  QString GetAppBizString(AppBizStringType type) override {
    return type == ABS_DomainName ? "course.quillon.test" : "LoginClient";
  }
  QWidget* GetOrCreateAppBizUI(AppBizUIType type) override {
    if (!window_) window_ = SmallHost::GetOrCreateAppBizUI(type);
    return window_;
  }

  QPointer<QWidget> window_;
};

}  // namespace

int main(int argc, char** argv) {
  static Host host;
  return AppMainEntry(&host, AppZuz, false, argc, argv, ZUZ_PLATFORM_MAC);
}
