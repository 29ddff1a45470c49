#include "lite/application/Brisa/tests/core/core_test.h"

#include <google/protobuf/message.h>
#include <QFile>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/ShareDllBase/ui_loader.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/interfaces/web_window.h"
#include "lite/application/Brisa/protowraper/classroomproto.h"
#include "lite/application/Brisa/tests/client/classroom_window_double.h"
#include "lite/application/Brisa/tests/client/video_room_double.h"
#include "lite/application/Brisa/tests/core/small_host.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/framework.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/ui/loading.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/support/home.h"
#include "tests/support/qt/application.h"

Surroundings world;

namespace {

// Plays both the video room and the classroom's window: leaving the room ends the class.
struct Room : VideoRoomDouble {
  bool ExitRoom(bool, std::function<void(int)>) override {
    QTimer::singleShot(0, this, [id = GetContextID()] { Zuz::Core::FrameworkPrivite::OnEndClassRoom(id); });
    return true;
  }
  void OnWillRestartClassRoom(unsigned) override { world.hostEvents.push_back("will restart"); }
};

using ClassWindow = ClassRoomWindowDouble;

struct WebWindow : CCoreControllerBase, IUIWebWndController {
  void ShowWebPage(const QVariantMap& properties) override {
    world.webPages.push_back(properties);
    world.webPages.back()["window"] = GetControllerName();
  }
  void Refresh() override {}
  void Hide(bool) override {}
  void SetDeleteOnClose() override {}
  void OnBeforeCloseWindow(CZuzFunction<void()>) override {}

  QWidget window;
};

}  // namespace

void CoreTest::SetUp() {
  static SmallHost host;
  test_support::StartQtOffscreen();
  const QString home = QString::fromStdString(test_support::Home());
  BaseLib::Base::SetShareAppDataDir(home + "/shared/");
  BaseLib::Base::SetMyAppDataDir(home + "/mine/");
  if (!Zuz::Core::GetApplicationHost()) {
    SmallHost::record = [](const std::string& event) { world.hostEvents.push_back(event); };
    SmallHost::Register<Room>("IVideoRoomCoreController");
    // This run type starts no browser.
    ZuzRuntime::Instance()->SetRunType(&host, AppZuzSecondary);
    Zuz::Core::FrameworkPrivite::OnAppStart(AppZuzSecondary, &host, 0, nullptr);
  } else {
    host.GetOrCreateAppBizUI(SmallHost::ABU_MainWindow);
  }
  SmallHost::connected = true;
  world = {};
}

void CoreTest::TearDown() {
  for (const auto& [id, context] : ZuzContextMgr::Instance()->getAllContext())
    Zuz::Core::FrameworkPrivite::DoReleaseContextFun(id);
  ZuzContextMgr::Instance()->UnRegContext(CZuzContext::kGlobalID);
}

QWidget* ZuzUiLoader::load(QIODevice* device, QWidget*, const ControllerHook& hook) {
  const QString description = static_cast<QFile*>(device)->fileName();
  if (description.contains("Webpage")) {
    QString name;
    hook(nullptr, {}, name);
    return &CreateController<WebWindow, IUIWebWndController>(Zuz::Core::GetGolobalContext(), name)->window;
  }
  CZuzContext* classroom = ZuzContextMgr::Instance()->GetContextByID(CZuzContext::kFirstClassRoomID);
  QWidget* window = CreateController<ClassWindow, IUIClassRoomWindowController>(classroom)->GetWindow();
  window->setObjectName(description);
  return window;
}

namespace Zuz::UIUtil {

void ShowToast(const QString& text, int) { world.notices.push_back(text.toStdString()); }

QPointer<CZuzMsgBoxWidget> ShowMsgBoxAsync(QWidget*, const QString& text, const QString&, int, MsgBoxCallback, bool,
                                           const QString&, const QString&, const QString&, int, unsigned, bool) {
  ShowToast(text);
  return nullptr;
}

CZuzMsgBoxWidget::ZuzMsgBoxID ShowMsgBoxDoModel_UnSafe(QWidget*, const QString&, const QString&, int, bool,
                                                       const QString&, const QString&, const QString&, int, unsigned) {
  return world.answer;
}

int LoadingWnd::ShowLoadingWnd(const QRect&, const QString&, unsigned, bool) { return 0; }

}  // namespace Zuz::UIUtil

namespace Zuz::Net {

void SendCSRequest(CCoreControllerBase*, const std::string& cmd, const google::protobuf::Message* msg,
                   CSReplyCallBack callback, bool, bool, int, std::string) {
  world.commands.push_back({cmd, msg->SerializeAsString(), callback});
}

bool CallWebCGI(CCoreControllerBase* caller, QString url, WebCGICallBack callback, bool, bool) {
  return CallWebCGIPostVersion(caller, url, {}, callback);
}

// The report of the launch comes by a timer, in whichever test then runs.
bool CallWebCGIPostVersion(CCoreControllerBase*, QString url, QString form, WebCGICallBack callback, bool, bool, bool) {
  if (!form.contains("APPLanuch") && !form.contains("LiveBroadcast"))
    world.webCalls.push_back({url.toStdString(), form.toStdString(), callback});
  return true;
}

}  // namespace Zuz::Net

void ZuzProto::ClassRoomProto::SendAskIfSelfCanBeginClass(CCoreControllerBase*, unsigned, unsigned,
                                                          const Reply& callback) {
  world.commands.push_back({"0x3ab", {}, callback});
}

bool Zuz::CSC::GetCommonPairValue(const QString& key, QString& value, bool) {
  value = world.serverPairs.value(key, value);
  return world.serverPairs.contains(key);
}

bool Zuz::CSC::GetCommonPairValue(const QString& key, unsigned& value, bool) {
  if (world.serverPairs.contains(key)) value = world.serverPairs[key].toUInt();
  return world.serverPairs.contains(key);
}
