#pragma once

#include <gmock/gmock.h>

#include <QWidget>

#include "lite/application/Brisa/interfaces/quickly_living.h"
#include "lite/application/Brisa/module/core/VideoRoom/tests/scripted_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/application/Brisa/tests/client/client_test.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "lite/framework/edubase/util/ui_service.h"
#include "tests/service/requests/classes.h"

// The classroom's quick-live controller belongs to the client library; this one always plays through the room.
class QuickLiveStandIn final : public CCoreClassControllerBase, public IQuicklyLivingCoreController {
 public:
  bool IsQuicklyLivingMode() override { return false; }
  void SetStreamType(Zuz::StreamType type) override { streamType = type; }
  int GetForceDowngradeCtxID() override { return 0; }
  void ResetForceFlag() override {}
  void UpdateLivingStreamsToLocalCache(const ZuzEnterRoomSignExtInfo::QuicklyLivingInfo&, UpdateType) override {}
  void setVolume(int) override {}
  QString HandleJSCall(const QString&, const QString&, QString&, CZuzUID) override { return {}; }
  QString GetStreamURLByUin(CZuzUID, bool) override { return {}; }
  Zuz::StreamType GetStreamType() override { return streamType; }
  bool IsUidTea(CZuzUID) override { return false; }
  void HandleStreamsChange_WhenQuicklyLivingMode(const zuz_handup::RoomStreams&,
                                                 const QList<zuz_handup::UserHandupInfo>&, const std::string&,
                                                 UpdateType) override {}
  void Handle0x32c8Subcmd0x4_WhenQuicklyLivingMode(const zuz_handup::ZuzRoomHandupPushMsgBody&,
                                                   const QList<zuz_handup::UserHandupInfo>&) override {}
  void Handle0x32c8Subcmd0x5_WhenQuicklyLivingMode(const zuz_handup::ZuzRoomHandupPushMsgBody&) override {}
  void BindRemoteRenderFrame(QWidget*, CZuzUID, IZuzVideoRoom::AVStreamType, unsigned) override {}

  Zuz::StreamType streamType = Zuz::kStreamNotSet;
};

// A classroom of the local service's course, logged in as its teacher or a student, whose video room controller
// enters the room that the test gives it.
class RoomTest : public ClientTest {
 protected:
  explicit RoomTest(quint64 uin = service::Directory::kTeacher) : ClientTest(uin) {}
  ~RoomTest() override { CVideoRoomCoreController::s_pLastCreatedWavoSDKInst = nullptr; }

  // Opens the classroom. Its controller asks for the signature at once and enters `room`.
  void Open(IZuzVideoRoom* room, CZuzContext::ContextType type) {
    CVideoRoomCoreController::s_pLastCreatedWavoSDKInst = room;
    CVideoRoomCoreController::s_lastUserSDKType = -1;
    classroom = OpenClassRoom(type);
    CZuzContext* context = classroom->GetZuzContext();
    context->SetContextMainWnd(&window);
    (new QuickLiveStandIn)->InitController(context, "IQuicklyLivingCoreController");
    controller = new CVideoRoomCoreController;
    controller->InitController(context, "IVideoRoomCoreController");
  }

  // Ends the classrooms while what they use still lives.
  void CloseClassRooms() {
    ZuzContextMgr* contexts = ZuzContextMgr::Instance();
    for (const auto& [id, context] : contexts->getAllContext()) {
      contexts->UnRegContext(id);
      delete context;
    }
  }

  // Records the events of one kind in `seen`, by a text that the test makes of each.
  template <class Event>
  void Note(std::function<std::string(const Event&)> text) {
    classroom->Listen<Event>([this, text](Event* event) { seen.push_back(text(*event)); });
  }
  std::vector<std::string> TakeSeen() { return std::exchange(seen, {}); }

  CAVSdkOperator& op() { return *controller->GetSDKOperatorNN(); }
  CAVSdkOperator::AVVideoRoomState State() { return op().GetVideoRoomState(); }

  service::Classes& classes_ = service_.Use<service::Classes>();
  // The classroom's window, which the room enables and disables.
  QWidget window;
  CCoreClassControllerBase* classroom = nullptr;
  CVideoRoomCoreController* controller = nullptr;
  std::vector<std::string> seen;
};

// The toasts and message boxes shown while it lives; a box's answer is kept for the test to give.
class ShownTexts {
 public:
  ShownTexts() {
    BaseLib::UIUtil::BindBaseUIImpl([this](auto type, auto, auto, const QString& text, auto, auto, auto,
                                           BaseLib::UIUtil::MsgBoxCallback callback, auto) {
      if (type == BaseLib::UIUtil::BaseUIType_Toast) toasts << text;
      if (type == BaseLib::UIUtil::BaseUIType_ShowYellowTips) tips << text;
      if (type != BaseLib::UIUtil::BaseUIType_MsgBoxAsync) return;
      boxes << text;
      answer = callback;
    });
  }
  ~ShownTexts() { BaseLib::UIUtil::BindBaseUIImpl({}); }

  QStringList toasts, tips, boxes;
  BaseLib::UIUtil::MsgBoxCallback answer;
};
