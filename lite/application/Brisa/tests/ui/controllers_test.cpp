/*
 * Checks the life of controllers attached to widgets that come from .ui forms. Probe controllers
 * write the hooks they receive into g_calls, as the instance's name, a colon and the hook; tests
 * load a form, show it, end it through its window or its context, and compare the list. The list
 * is global, so the Controllers fixture empties it before each test. The last two tests put small
 * controllers behind an interface and check that the UIUtil helpers reach them.
 */
#include <gmock/gmock.h>

#include <QBuffer>
#include <QPushButton>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/ShareDllBase/ui_loader.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/tests/window_fixture/window_test.h"
#include "lite/application/Brisa/util/ui/ui_util.h"

namespace {

using test_support::WaitFor;
using testing::ElementsAre;

std::vector<std::string> g_calls;

template <class Base>
class Probe : public Base {
 public:
  using Base::Base;
  // The base part still exists while this body runs, so Note can ask it for the controller's name.
  ~Probe() override { Note("deleted"); }

  void OnInitController() override { Note("init"); }
  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override { Note("created"); }
  void OnHostFrameWillFirstShow() override { Note("will show"); }
  // Records "host" only when the widget passed in is the controller's own, so the expected lists
  // check the argument as well as the call.
  void OnHostFrameWillFirstShow(QWidget* host) override { Note(host == this->GetHostControl() ? "host" : "stranger"); }
  void OnHostFrameDidShowed() override { Note("shown"); }
  void OnHostFrameDestory() override { Note("destroy"); }
  void OnUnInitController() override {
    Note("uninit");
    Base::OnUnInitController();
  }
  void OnClick() { Note("click"); }

 private:
  void Note(const std::string& what) const { g_calls.push_back(this->GetControllerName().toStdString() + ":" + what); }
};

using WindowProbe = Probe<CUIControllerBase>;
using ClassProbe = Probe<CUIClassControllerBase>;
ZUZ_REGISTER_CONTROLLER(WindowProbe, IUIProbeController);
ZUZ_REGISTER_CONTROLLER(ClassProbe, IUIClassProbeController);

// For an empty instance name the prefix is ":" alone, which picks ":init" but not "label:init".
std::vector<std::string> CallsOf(const std::string& instance) {
  std::vector<std::string> calls;
  for (const std::string& call : g_calls) {
    if (call.starts_with(instance + ":")) calls.push_back(call.substr(instance.size() + 1));
  }
  return calls;
}

struct Controllers : WindowTest {
  Controllers() { g_calls.clear(); }
};

TEST_F(Controllers, GetTheirHooksInOrderAndEndWithTheHost) {
  QWidget* window = Load(":/forms/outer.ui");
  ASSERT_TRUE(window);
  // The order holds across controllers too: all three are initialised before the first one hears
  // that its host was created.
  EXPECT_THAT(g_calls, ElementsAre(":init", "label:init", "panel:init", ":created", "label:created", "panel:created"));
  EXPECT_EQ(window->property("__uicontroller_class__"), "IUIProbeController");

  window->show();
  EXPECT_EQ(CallsOf("").back(), "host");
  ASSERT_TRUE(WaitFor([] { return CallsOf("").back() == "shown"; }));
  // Showing the window a second time must add no hooks, which the lists of eight below confirm.
  window->hide();
  window->show();
  test_support::ProcessEvents();
  delete window;
  for (const char* instance : {"", "label", "panel"}) {
    EXPECT_THAT(CallsOf(instance),
                ElementsAre("init", "created", "will show", "host", "shown", "destroy", "uninit", "deleted"));
  }
}

TEST_F(Controllers, EndWithTheirContext) {
  const QPointer window = Load(":/forms/outer.ui", OpenClassRoom(7));
  const QPointer button = window->findChild<QPushButton*>();
  window->show();
  test_support::ProcessEvents();
  g_calls.clear();
  ZuzContextMgr::Instance()->UnRegContext(7);
  // Ending the context does not tear things down at once. The window is still visible here, and
  // the wait lasts until it is hidden, its button is gone and the unnamed controller is deleted.
  EXPECT_TRUE(window->isVisible());
  ASSERT_TRUE(WaitFor([&] { return !button && !window->isVisible() && CallsOf("").back() == "deleted"; }));
  // The window outlives its controller, so the test deletes it. The unnamed probe is gone by then
  // and records no "destroy", while the panel's probe gets one between "uninit" and "deleted".
  delete window.data();
  EXPECT_THAT(CallsOf(""), ElementsAre("uninit", "deleted"));
  EXPECT_THAT(CallsOf("panel"), ElementsAre("uninit", "destroy", "deleted"));
}

TEST_F(Controllers, FindAndListenToTheirWidgets) {
  QWidget* window = Load(":/forms/outer.ui");
  auto* probe = dynamic_cast<WindowProbe*>(Global()->FindController("IUIProbeController", "label", false));
  QPushButton* button = nullptr;
  ASSERT_TRUE(probe->GetElementByNameFromWnd("button", &button));
  QPointer kept = button;
  // The search from the label's own host fails although the window has such a button, and a failed
  // search must leave the pointer it was given unchanged.
  EXPECT_FALSE(probe->GetElementByNameFromHost("button", kept, true));
  EXPECT_EQ(kept, button);
  EXPECT_EQ(probe->GetZuzRootWindow(), window);

  EXPECT_TRUE(probe->listenSignal(window, "button", &QAbstractButton::clicked, &WindowProbe::OnClick));
  EXPECT_FALSE(probe->listenSignal(window, &QAbstractButton::clicked, [] {}));
  button->click();
  EXPECT_EQ(g_calls.back(), "label:click");
}

TEST_F(Controllers, ComeFromSoundDescriptionsOnly) {
  // An empty text, XML that breaks off, and an unknown widget class. The last two name the probe
  // controller, so the empty g_calls below also shows that a failed load starts no controller.
  for (QByteArray text : {"", "<ui version='4.0'><widget class='QWidget' name='CT_IUIProbeController'>",
                          "<ui version='4.0'><widget class='Unknown' name='CT_IUIProbeController'/></ui>"}) {
    QBuffer description(&text);
    description.open(QIODevice::ReadOnly);
    EXPECT_FALSE(ZuzUiLoader(Global()).load(&description, nullptr, {}));
  }
  EXPECT_TRUE(g_calls.empty());
  EXPECT_TRUE(std::unique_ptr<QWidget>(Load(":/forms/endless.ui")));
}

TEST_F(Controllers, YellowTipsReachTheBarOfTheirContext) {
  struct Bar : CCoreControllerBase, IUIYellowTipsWinController {
    void ShowTips(CCoreControllerBase* caller, const QString&, Zuz::UIUtil::YellowTipsLevel, int) override {
      owner = caller;
    }
    bool IsTipsShowing(CCoreControllerBase* caller) override { return owner == caller; }
    void close(CCoreControllerBase*) override { owner = nullptr; }
    CCoreControllerBase* owner = nullptr;
  };
  CCoreControllerBase* caller = Zuz::Core::GetGoloableController();
  // No bar has been created yet, and the answer must be a plain no.
  EXPECT_FALSE(Zuz::UIUtil::isYellowTipsShowing(caller));
  CreateController<Bar, IUIYellowTipsWinController>(Global());
  Zuz::UIUtil::ShowYellowTips(caller, "网络不佳", Zuz::UIUtil::YellowTips_Warning, 30'000);
  EXPECT_TRUE(Zuz::UIUtil::isYellowTipsShowing(caller));
  Zuz::UIUtil::CloseYellowTips(caller);
  EXPECT_FALSE(Zuz::UIUtil::isYellowTipsShowing(caller));
}

TEST_F(Controllers, ButtonsFollowTheBusinessInformation) {
  struct ClassRoom : CCoreControllerBase, IUIClassRoomController {
    QString GetTeacherBusinessInfo() override { return allowed; }
    bool IsFuncEnabled(const QString& function) override { return function == allowed; }
    quint64 GetTeacherUin() override { return 0; }
    bool IsClassBegin() override { return false; }
    bool IsSelfTeacher() override { return false; }
    unsigned GetCid() override { return 0; }
    unsigned GetAid() override { return 0; }
    QString GetStuCopyRight() override { return {}; }
    WaterMarkType GetWatermarkType() override { return kWaterMarkUnknown; }
    void ClassBegin() override {}
    void ClassEnd() override {}
    QString allowed;
  };
  CZuzContext* context = OpenClassRoom(7);
  auto* classroom = CreateController<ClassRoom, IUIClassRoomController>(context);
  auto* button = Load(":/forms/inner.ui", context)->findChild<QPushButton*>();
  auto* probe = dynamic_cast<ClassProbe*>(context->FindController("IUIClassProbeController", "ParentName", false));
  // While allowed is empty, IsFuncEnabled("vote") returns false, yet the button has to stay
  // enabled until some information has arrived.
  Zuz::UIUtil::CustomeBtnStateByTeaBusinessInfo(probe, "vote", button);
  EXPECT_TRUE(button->isEnabled());
  for (const QString allowed : {"sign", "vote"}) {
    // Set before the event fires, because the button is checked right afterwards without waiting.
    // "sign" disables it and "vote" enables it again, so both directions are covered.
    classroom->allowed = allowed;
    classroom->FireEvent(IUIClassRoomController::Evt_OnGetTeaBusinessInfoEnd());
    EXPECT_EQ(button->isEnabled(), allowed == "vote");
  }
}

}  // namespace
