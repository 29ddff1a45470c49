/*
 * Drives the teacher's two roll-call windows against the real classroom and hands-up controllers
 * and the test service's hands-up state. The fixture sets up the service, then the controllers,
 * then pushes the beginning of a class; a test then opens a window through Open, which loads its
 * layout and returns the page behind the interface. Results are read in three places: the page's
 * answers and address, the root window's visibility or destruction, and the room state the service
 * holds. Questions are message boxes, found by their label text and answered by queued clicks.
 */
#include <QPushButton>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/hands_up.h"
#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/tests/client/video_room_double.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/HandsupV2/PickUserWebWin/roll_call_page.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/roll_call_windows.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x59.pb.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "tests/service/classroom/hands_up.h"
#include "tests/support/qt/application.h"

namespace {

using service::Directory;
using test_support::WaitFor;
using namespace zuz_handup;

// Boxes compares whole label texts, so this must match the window's question to the character,
// including the plain question mark at the end.
constexpr char kCloseQuestion[] = "关闭举手窗口将取消房间的举手模式，是否确定?";

// A teacher's classroom with the real hands-up and classroom controllers, against the service's hands-up state.
class RollCallTest : public KestrelTest {
 protected:
  RollCallTest() {
    {
      // The inner block releases the lock before the classroom opens, so nothing below runs while
      // the test holds the service.
      auto lock = service_.Lock();
      service_.Use<service::HandsUp>();
    }
    probe_ = OpenClassRoom();
    CZuzContext* context = probe_->GetZuzContext();
    // The controllers join the context before the push below, so that they are there to receive
    // it.
    CreateController<VideoRoomDouble, IVideoRoomCoreController>(context);
    Zuz::Core::AddCoreController(context, "IUIClassRoomController");
    Zuz::Core::AddCoreController(context, "IHandsUpV2CoreController");
    // The windows hide in a class without a teacher.
    quillon::im::s2c::msgtype0x210::submsgtype0x59::MsgBody begun;
    begun.set_uint32_subcmd(1);
    begun.mutable_msg_subcmd0x1_push_attendclass()->set_uint64_uin(Directory::kTeacher);
    begun.mutable_msg_subcmd0x1_push_attendclass()->set_str_course_abs_id(std::to_string(Directory::kTermId));
    commands_.Send(Directory::kTeacher, {.command = "0x59", .body = begun.SerializeAsString()});
    Settle();
  }

  // The interface gives both the layout to load and the controller to look up. The cast goes on to
  // the page class behind it; a missing controller or one of another class throws instead of
  // yielding a null reference.
  template <class Interface>
  CHandsupV2RollCallPage& Open() {
    Load(Interface::xtml, Directory::kTermId);
    auto* page = dynamic_cast<CHandsupV2RollCallPage*>(probe_->FindController<Interface>());
    if (!page) throw std::runtime_error("no roll-call page");
    return *page;
  }

  // Reads what the service holds, not what the client believes, so a test can tell a request that
  // took effect from a window that merely changed.
  Room_Handup_State RoomState() {
    auto lock = service_.Lock();
    return service_.Use<service::HandsUp>().rooms[Directory::kTermId].state;
  }

  // Visible boxes alone count, so one already answered but not yet destroyed is left out. A result
  // of exactly one also proves that the question was not asked twice.
  static std::vector<CZuzMsgBoxWidget*> Boxes(const QString& text) {
    std::vector<CZuzMsgBoxWidget*> boxes;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<CZuzMsgBoxWidget*>(window);
      if (!box || !box->isVisible()) continue;
      for (const QLabel* label : box->findChildren<QLabel*>()) {
        if (label->text() == text) boxes.push_back(box);
      }
    }
    return boxes;
  }

  // From the event loop, as a user's click.
  static void Click(const QString& boxText, const QString& button) {
    // The click is queued and runs after this returns, so callers wait for its effect, such as the
    // box or the window going away.
    for (QPushButton* candidate : AwaitBox(boxText).findChildren<QPushButton*>()) {
      if (candidate->text() == button)
        return (void)QMetaObject::invokeMethod(candidate, &QAbstractButton::click, Qt::QueuedConnection);
    }
    throw std::runtime_error("no button " + button.toStdString());
  }

  // The event keeps its defaults, which describe a class that has not begun.
  void ClassWithoutTeacher() {
    IUIClassRoomController::Evt_ClassStatePush event;
    probe_->FireEvent(event);
  }

  CCoreClassControllerBase* probe_ = nullptr;
};

TEST_F(RollCallTest, ThePageGetsTheBusinessInformationThroughTheCallbackItNames) {
  CHandsupV2RollCallPage& page = Open<IUIHandsupV2PickUserWebWinController>();
  const QString noCallback = Zuz::WebKit::JsError("JsInvoke_ZuzGetTarnTeaBusinessInfo no string callback param");
  // A parameter without a string callback gets one and the same error, whether the value is a
  // number, the key is missing or the parameter is an array. An empty parameter is reported as a
  // parse failure, and an unknown call gets no answer.
  const struct {
    const char* call;
    const char* parameter;
    QString answer;
  } kCases[] = {
      {"ZuzGetBusinessInfo", R"({"callback": "OnBusinessInfo"})", Zuz::WebKit::kJsSuccess},
      {"ZuzGetBusinessInfo", R"({"callback": 5})", noCallback},
      {"ZuzGetBusinessInfo", R"({"other": "OnBusinessInfo"})", noCallback},
      {"ZuzGetBusinessInfo", "[1]", noCallback},
      {"ZuzGetBusinessInfo", "", Zuz::WebKit::JsError("Error: Json解析失败!")},
      // What the reader made of a broken object has no callback.
      {"ZuzGetBusinessInfo", "{not json", noCallback},
      {"SomethingElse", "{}", ""},
  };
  for (const auto& [call, parameter, expected] : kCases) {
    // Fresh for each row, so that a call the page does not answer shows as empty and not as the
    // row before.
    QString answer;
    page.OnWebJsCall(call, parameter, answer);
    EXPECT_EQ(answer, expected) << call << " " << parameter;
  }
  // The rows above compare with the constant itself and would pass if it changed; this pins the
  // exact text, with its spaces after the commas.
  EXPECT_EQ(Zuz::WebKit::kJsSuccess, QString(R"({"retcode":0, "msg":"success", "result":""})"));
}

TEST_F(RollCallTest, EachWindowLoadsTheRollCallPageOfItsClass) {
  // Ends in an ampersand, so the next parameter must follow the term id directly: appid for the
  // roll call, isHandsup=1 and then appid for raising hands.
  const QString classPart = QString("/teacher-client/rollCall.html?term_id=%1&").arg(Directory::kTermId);
  const QString rollCall = Open<IUIHandsupV2PickUserWebWinController>().GetCurrentPageUrl_NotOriginalUrl();
  EXPECT_TRUE(rollCall.startsWith("https://")) << rollCall.toStdString();
  EXPECT_TRUE(rollCall.contains(classPart + "appid=")) << rollCall.toStdString();
  const QString raiseHands = Open<IUIHandsupV2RaiseHandsWebWinController>().GetCurrentPageUrl_NotOriginalUrl();
  EXPECT_TRUE(raiseHands.contains(classPart + "isHandsup=1&appid=")) << raiseHands.toStdString();
}

TEST_F(RollCallTest, TheRollCallWindowOnlyHidesAndComesBackWithItsPage) {
  CHandsupV2RollCallPage& page = Open<IUIHandsupV2PickUserWebWinController>();
  // The pointer becomes null if the window is destroyed, which is how the checks below tell a
  // hidden window from a deleted one.
  QPointer<CZuzRootWindowWidget> window = page.GetZuzRootWindow();
  probe_->FindController<IUIHandsupV2PickUserWebWinController>()->ShowWnd();
  ASSERT_TRUE(window->isVisible());
  Screenshot(*window, "roll_call_window");
  EXPECT_EQ(window->findChildren<QToolButton*>("VykZuz_Sys_WinReloadBtn ZuzRefreshToolBtn").size(), 1);

  window->close();
  test_support::ProcessEvents();
  ASSERT_TRUE(window);
  EXPECT_FALSE(window->isVisible());
  probe_->FindController<IUIHandsupV2PickUserWebWinController>()->ShowWnd();
  EXPECT_TRUE(window->isVisible());
  // Both sides are the same interface, so equal pointers mean that showing the window again reused
  // the first page.
  EXPECT_EQ(probe_->FindController<IUIHandsupV2PickUserWebWinController>(),
            dynamic_cast<IUIHandsupV2PickUserWebWinController*>(&page));

  ClassWithoutTeacher();
  EXPECT_FALSE(window->isVisible());
}

// The window holds the room in hands-up mode. Closing it asks first; a second request while the question is open
// does not answer it.
TEST_F(RollCallTest, TheRaiseHandsWindowSwitchesHandsUpOnAndOffOnlyWhenConfirmed) {
  Open<IUIHandsupV2RaiseHandsWebWinController>();
  QPointer<CZuzRootWindowWidget> window =
      dynamic_cast<CHandsupV2RollCallPage*>(probe_->FindController<IUIHandsupV2RaiseHandsWebWinController>())
          ->GetZuzRootWindow();
  probe_->FindController<IUIHandsupV2RaiseHandsWebWinController>()->ShowWnd();
  // This window appears after the service has switched the mode on, so its visibility is awaited,
  // unlike that of the roll-call window.
  ASSERT_TRUE(WaitFor([&] { return window && window->isVisible(); }));
  EXPECT_EQ(RoomState(), HS_HANDUPING);

  window->close();
  AwaitBox(kCloseQuestion);
  window->close();
  test_support::ProcessEvents();
  Settle();
  EXPECT_EQ(Boxes(kCloseQuestion).size(), 1u);
  EXPECT_EQ(RoomState(), HS_HANDUPING);
  Screenshot(*Boxes(kCloseQuestion).front(), "raise_hands_close_question");

  Click(kCloseQuestion, "取消");
  ASSERT_TRUE(WaitFor([&] { return Boxes(kCloseQuestion).empty(); }));
  // Settling first gives a switch-off sent in spite of the cancel time to reach the service and
  // show in the room state.
  Settle();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(RoomState(), HS_HANDUPING);

  // A refused switch-off keeps both.
  commands_.Script("AdminUpdateRoomHandUpState", {.code = 1, .text = "busy"});
  window->close();
  Click(kCloseQuestion, "确定");
  ASSERT_TRUE(WaitFor([&] { return Boxes(kCloseQuestion).empty(); }));
  Settle();
  test_support::ProcessEvents();
  ASSERT_TRUE(window);
  EXPECT_EQ(RoomState(), HS_HANDUPING);

  // The scripted refusal was used up by the attempt before, so this one reaches the hands-up state
  // and succeeds.
  window->close();
  Click(kCloseQuestion, "确定");
  ASSERT_TRUE(WaitFor([&] { return !window; }));
  EXPECT_NE(RoomState(), HS_HANDUPING);
  EXPECT_EQ(probe_->FindController<IUIHandsupV2RaiseHandsWebWinController>(), nullptr);
}

TEST_F(RollCallTest, ARefusedHandsUpModeDestroysTheRaiseHandsWindowUnshown) {
  Open<IUIHandsupV2RaiseHandsWebWinController>();
  QPointer<CZuzRootWindowWidget> window =
      dynamic_cast<CHandsupV2RollCallPage*>(probe_->FindController<IUIHandsupV2RaiseHandsWebWinController>())
          ->GetZuzRootWindow();
  // Scripted before ShowWnd, since showing the window is what requests the mode.
  commands_.Script("AdminUpdateRoomHandUpState", {.code = 1, .text = "busy"});
  probe_->FindController<IUIHandsupV2RaiseHandsWebWinController>()->ShowWnd();
  AwaitBox("设置举手模式失败，请稍后重试。");
  ASSERT_TRUE(WaitFor([&] { return !window; }));
  // The refused request changed nothing, so the room is still in its starting state.
  EXPECT_EQ(RoomState(), HS_DISABLE);
}

}  // namespace
