#include <QElapsedTimer>

#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/context/class_controller_mixin.h"
#include "lite/framework/edubase/context/class_factory.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "lite/framework/edubase/tests/framework_test.h"

namespace {

using testing::ElementsAre;

struct Evt_Bell : ZuzEvent<"Bell"> {};

class Recorder : public CCoreControllerBase, public __CCoreClassControllerBaseImpl__ {
 public:
  Recorder(QString label, QStringList& calls)
      : __CCoreClassControllerBaseImpl__(this), label_(std::move(label)), calls_(calls) {}

  void OnInitController() override { Listen<Evt_Bell>(&Recorder::OnBell); }
  void OnContextWillDestory() override { calls_ << "warn " + label_; }
  void OnUnInitController() override { calls_ << "uninit " + label_; }

  std::function<void()> on_bell;

 private:
  void OnBell() {
    calls_ << label_;
    if (const auto reaction = on_bell) reaction();
  }

  QString label_;
  QStringList& calls_;
};

class Contexts : public FrameworkTest {
 protected:
  Contexts() { manager_.setGlobalContext(global_); }
  ~Contexts() override {
    for (const auto& [id, context] : manager_.getAllContext()) manager_.UnRegContext(id);
    manager_.UnRegContext(CZuzContext::kGlobalID);
  }

  CZuzContext* Open(unsigned id, CZuzContext::ContextType role) {
    auto* context = new CZuzContext(global_, id, CZuzContext::kCourse | role);
    manager_.RegContext(id, context);
    return context;
  }

  Recorder* Add(CZuzContext* context, const QString& label, const QString& cls = {}) {
    auto* controller = new Recorder(label, calls_);
    controller->InitController(context, cls.isEmpty() ? label : cls);
    return controller;
  }

  QStringList Taken() { return std::exchange(calls_, {}); }

  QStringList calls_;
  ZuzContextMgr& manager_ = *ZuzContextMgr::Instance();
  CZuzContext* global_ = new CZuzContext(nullptr, CZuzContext::kGlobalID, CZuzContext::kCourse);
  CZuzContext* teaching_ = Open(300, CZuzContext::kTeacherOrMgr);
  CZuzContext* learning_ = Open(200, CZuzContext::kStudent);
};

TEST_F(Contexts, EventsGoDownTheTreeInOrderOfRegistration) {
  Recorder* student = Add(learning_, "student");
  Add(teaching_, "z");
  Add(teaching_, "a");
  Recorder* login = Add(global_, "login");

  login->FireEvent(Evt_Bell());
  EXPECT_THAT(Taken(), ElementsAre("login", "z", "a", "student"));
  student->FireEvent(Evt_Bell());
  EXPECT_THAT(Taken(), ElementsAre("student"));
  student->FireGlobalEvent(Evt_Bell());
  EXPECT_THAT(Taken(), ElementsAre("login", "z", "a", "student"));
  EXPECT_EQ(FailedChecks(), 0);
}

TEST_F(Contexts, HandlersMayComeAndGoDuringADelivery) {
  Recorder* leaves = Add(global_, "leaves");
  Recorder* dies = Add(global_, "dies");
  Recorder* invites = Add(global_, "invites");
  leaves->on_bell = [&] { leaves->UnListen<Evt_Bell>(); };
  dies->on_bell = [&] { delete dies; };
  invites->on_bell = [&] { Add(global_, "late"); };

  leaves->FireEvent(Evt_Bell());
  EXPECT_THAT(Taken(), ElementsAre("leaves", "dies", "invites", "late"));
  invites->on_bell = {};
  leaves->FireEvent(Evt_Bell());
  EXPECT_THAT(Taken(), ElementsAre("invites", "late"));
}

TEST_F(Contexts, ChildrenMayComeAndGoDuringADelivery) {
  Add(learning_, "next");
  Add(teaching_, "leaves")->on_bell = [&] {
    global_->RemoveChildContext(teaching_);
    Add(Open(400, CZuzContext::kStudent), "late");
  };
  Evt_Bell bell;
  global_->FireZuzEvent(&bell);
  EXPECT_THAT(Taken(), ElementsAre("leaves", "next", "late"));
}

TEST_F(Contexts, LookupsGoUpAndReportOncePerLevel) {
  Recorder* login = Add(global_, "ILogin");
  Recorder* chat = Add(teaching_, "IChat");
  EXPECT_EQ(chat->FindControllerInternel("ILogin", {}, false), login);
  EXPECT_EQ(login->FindControllerInternel("IChat", {}, true), nullptr);
  EXPECT_EQ(FailedChecks(), 0);
  EXPECT_EQ(learning_->FindController("IChat", {}, false), nullptr);
  EXPECT_EQ(Traced("findController not found!:IChat"), 2);

  EXPECT_EQ(manager_.GetContextByID(CZuzContext::kFirstClassRoomID), learning_);
  EXPECT_EQ(manager_.GetContextByID(0), global_);
  EXPECT_EQ(manager_.GetContextByID(7), nullptr);
}

TEST_F(Contexts, ARefusedDuplicateDoesNotUnregisterTheFirst) {
  Recorder* first = Add(global_, "first", "ILogin");
  Add(global_, "second", "ILogin")->UninitController();
  EXPECT_EQ(Traced("addController ERROR:ILogin"), 1);
  EXPECT_EQ(global_->FindController("ILogin", {}, true), first);
}

TEST_F(Contexts, TeardownWarnsAllThenUninitialisesAllAndDeletesLater) {
  const QPointer b = Add(teaching_, "b");
  Add(teaching_, "a");
  const QPointer context = teaching_;
  QElapsedTimer since_closing;
  since_closing.start();

  manager_.UnRegContext(300);
  EXPECT_THAT(Taken(), ElementsAre("warn a", "warn b", "uninit a", "uninit b"));
  EXPECT_FALSE(manager_.IsValidContext(context));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetContextID(), 0u);
  ASSERT_TRUE(test_support::WaitFor([&] { return !context && !b; }));
  EXPECT_GE(since_closing.elapsed(), 1490);
}

TEST_F(Contexts, ControllersKnowTheirClassAndAppId) {
  Recorder* teacher = Add(teaching_, "teacher");
  auto& facts = teaching_->GetMiutableContextExtInfoStruct();
  facts.nVideoRoomID = 9;
  EXPECT_EQ(teacher->GetTermID(), 300u);
  facts.nTermID = 5;
  EXPECT_EQ(teacher->GetVideoRoomID(), 5u);

  EXPECT_EQ(Add(learning_, "student")->GetClientAppIDString(), "tarn");
  EXPECT_EQ(teacher->GetClientAppIDString(), "tarn-tea");
  facts.strBizVideoRoomAppIDName = "own";
  EXPECT_EQ(teacher->GetClientAppIDString(), "own");
  ZuzRuntime::Instance()->SetRunTypeForLite(true);
  EXPECT_EQ(teacher->GetClientAppIDString(), "tarn_tea_sf");
  ZuzRuntime::Instance()->SetRunTypeForLite(false);
  EXPECT_EQ(FailedChecks(), 0);
}

struct CAbout : QObject {
  CAbout(QWidget*, QObject* parent) : QObject(parent) {}
};
ZUZ_REGISTER_CONTROLLER(CAbout, IAbout);

TEST(ClassFactory, CreatesByInterfaceName) {
  using BaseLib::DynamicCreateClass::NewInstance;
  QObject parent;
  EXPECT_TRUE(dynamic_cast<CAbout*>(NewInstance("IAbout", nullptr, &parent)));
  EXPECT_EQ(parent.children().size(), 1);
  EXPECT_FALSE(NewInstance("CAbout", nullptr, &parent));
  EXPECT_FALSE(NewInstance("iabout", nullptr, &parent));
}

}  // namespace
