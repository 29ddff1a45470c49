#pragma once

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/classroom_heartbeat.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_tabs.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_toolbar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"

// The teacher's tabs as the test switches them.
struct TabsStandIn : CCoreClassControllerBase, IUIClassRoomTabControllerForTeacher {
  ClassRoomTabIndex GetCurrentTab() override { return tab; }
  bool SwitchToTab(ClassRoomTabIndex to) override { return Switch(to), true; }
  bool IsTabJustSwitch() override { return justSwitched; }
  void PreLoadAllTab() override {}
  void EnableOrDisableCameraTab(bool) override {}
  void DisableTabControlForMs(unsigned) override {}
  void Switch(ClassRoomTabIndex to) {
    Evt_OnTabSwitch event;
    event.oldTab = std::exchange(tab, to);
    event.newTab = to;
    FireEvent(event);
  }
  ClassRoomTabIndex tab = TabInvalid;
  bool justSwitched = false;
};

// The toolbar's exit button and camera buttons, which the test presses.
struct ToolbarStandIn : CCoreClassControllerBase, IUITopTeacherToolbarControlle {
  void InsertToolItem(TeaToolBarItem*) override {}
  void UpdateToolsLayout() override {}
  void GetButtonByName(const QString&, QWidget**) override {}
  TeaToolBarItem* GetToolItemByName(const QString&) override { return nullptr; }
  void SetButtonEnableStateByName(const QString&, bool, const QString&) override {}
  bool SetRedPointStateAtButton(const QString&, bool, bool) override { return false; }
  void ExitCurrentShare() override {}
  void AppendExtraToolToToolBar(QWidget*) override {}
  void RemoveExtraToolFromToolBar(QWidget*) override {}
  bool IsPopupFrameShowed() override { return false; }
  bool StartPipShareFromUI(bool) override { return ++pipStarts, true; }
  bool StartScreenHeadPipShareFromUI(bool) override { return ++headStarts, true; }
  void SetButtonActiveStateByName(const QString& name, bool active) override { activeButtons[name] = active; }
  // Whether a page took the click.
  bool Exit(int tab) {
    Evt_ExitCurrentShareClicked event;
    event.nCurrentTab = tab;
    FireEvent(event);
    return event.bHandled;
  }
  int pipStarts = 0;
  int headStarts = 0;
  std::map<QString, bool> activeButtons;
};

// A teacher's classroom in an entered room, with stand-ins for the tabs and the toolbar, and one page of the tabs.
class ShareTest : public HandsTest {
 protected:
  explicit ShareTest(const QString& page) {
    CZuzContext* context = classroom->GetZuzContext();
    // The classroom window brings the real tabs with their pages, and the real toolbar: the page under test and the
    // stand-ins take their places.
    delete window->findChild<QWidget*>("TeacherClassingTabs");
    Retire<IUITopTeacherToolbarControlle>();
    tabs = CreateController<TabsStandIn, IUIClassRoomTabControllerForTeacher>(context);
    toolbar = CreateController<ToolbarStandIn, IUITopTeacherToolbarControlle>(context);
    this->page = &Load(page, service::Directory::kTermId);
    this->page->resize(970, 570);
    this->page->show();
    test_support::ProcessEvents();
  }

  template <class Interface>
  void Retire() {
    if (auto* real = dynamic_cast<CCoreControllerBase*>(classroom->TryFindController<Interface>()))
      real->UninitController();
  }

  // As the room reports the own streams.
  void OwnVideo(int state) {
    IVideoRoomCoreController::Evt_AVStateChange event;
    event.uin = service::Directory::kTeacher;
    event.state = static_cast<IVideoRoomCoreController::AVStateType>(state);
    event.shareTypes = controller->GetAllShareType();
    classroom->FireEvent(event);
    test_support::ProcessEvents();
  }
  // Begins the class at the service, and tells the classroom as the next heartbeat would.
  void BeginClass() {
    auto* state = classroom->FindController<IUIClassRoomController>();
    state->ClassBegin();
    Settle();
    IClassRoomHeartbeatCoreController::Evt_RoomStateUpdate update;
    update.classInfo.dataVersion = 2;
    update.classInfo.teauin = QByteArray::number(static_cast<qulonglong>(service::Directory::kTeacher));
    update.classInfo.status = "1";
    update.classInfo.begintime = "1700000000";
    classroom->FireEvent(update);
    ASSERT_TRUE(state->IsClassBegin());
  }
  bool AwaitTrace(const QString& text, int count = 1) {
    return test_support::WaitFor([&] { return Traced(text) >= count; });
  }
  int Count(const std::string& call) {
    return static_cast<int>(std::count(room.calls.begin(), room.calls.end(), call));
  }

  TabsStandIn* tabs = nullptr;
  ToolbarStandIn* toolbar = nullptr;
  QWidget* page = nullptr;
};
