#include <QRandomGenerator>
#include <deque>

#include "lite/application/Brisa/module/core/messaging/push_registry.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/debug/debug_util.h"
#include "lite/application/Brisa/util/debug/proto_dump.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "platform/task/clock.h"

namespace {

using BaseLib::Base::PostDelayInMainThread;

constexpr int kSimulatedLossCode = 898989;
constexpr int kSimulatedLossDelayMs = 5000;

// Successes and failures of the last two minutes.
class OutcomeHistory {
 public:
  void Add(bool ok) {
    Prune();
    outcomes_.push_back({platform::task::NowMs(), ok});
  }

  IJorumCoreController::StateNumInTwoMinutes Count() {
    Prune();
    const int successes = static_cast<int>(std::ranges::count(outcomes_, true, &Outcome::ok));
    return {Util::Time::GetTickCount64(), successes, static_cast<int>(outcomes_.size()) - successes};
  }

 private:
  static constexpr int64_t kSpanMs = 120'000;

  struct Outcome {
    int64_t time;
    bool ok;
  };

  void Prune() {
    const int64_t oldest = platform::task::NowMs() - kSpanMs;
    while (!outcomes_.empty() && outcomes_.front().time < oldest) outcomes_.pop_front();
  }

  std::deque<Outcome> outcomes_;
};

class CJorumCoreController final : public CCoreControllerBase,
                                   public IJorumCoreController,
                                   public CJorummoduleCallBack,
                                   public IProtoCallBack {
 public:
  void OnUnInitController() override {
    if (IsLogIn()) LogOut();
    module_.reset();
  }

  void LogIn(const std::string& identifier, const std::string& signature, bool forD12, bool testEnvironment,
             bool clientFakeTestEnvironment) override {
    test_environment_ = testEnvironment;
    client_fake_test_environment_ = clientFakeTestEnvironment;
    identifier_ = QString::fromStdString(identifier);
    Module().LogIn(identifier_, signature, Zuz::Core::Ver_GetParloAppid(), testEnvironment);
    ZUZ_INFO("[PARLO]:Login uin:{}, isForD12:{} isTestEvt:{}", identifier, forD12, testEnvironment);
  }

  void LogOut() override {
    ZUZ_LOG("JorumCore", "LogOut");
    if (module_) module_->LogOut();
    real_tiny_id_ = 0;
  }

  bool IsLogIn() override { return module_ && module_->IsLogIn(); }
  int64_t GetPARLORealTinyid() override { return real_tiny_id_; }
  bool IsInPARLOTestEvn() override { return test_environment_; }
  bool IsInClientFakeTestEvn() override { return client_fake_test_environment_; }

  void SendProto(const std::string& name, const std::string& frame, IProtoCallBack* callback) override;

  void RegisterServerPush(CCoreControllerBase* owner, const std::string& cmd, SCPushHandler handler) override {
    if (!Zuz::Debug::IsPushDefined(cmd)) ZUZ_ERROR("新增的Push命令{}没有注册到ZuzProtoDef里", cmd);
    pushes_.RegeditSCPush(owner, cmd, std::move(handler));
  }
  void SetPushPreHandle(CCoreControllerBase* owner, PushPreHandler handler) override {
    pushes_.SetPushPreHandle(owner, std::move(handler));
  }
  void DispathPush(const std::string& cmd, const std::string& body, uint64_t seq,
                   const ZuzProtoParse::PushExtInfo& info) override {
    pushes_.Dispatch(cmd, body, seq, 0, info);
  }
  void DispathPushFromTiny(const std::string& frame) override {
    pushes_.HandlePushRawData(frame, CCSCallbackMgr::Channel::kTiny);
  }

  StateNumInTwoMinutes GetProtoSuccessStateNumInTwoMinutes() override { return commands_.Count(); }
  StateNumInTwoMinutes GetPARLOSuccessStateNumInTwoMinutes() override { return connections_.Count(); }
  void SetWeekNetWorkSimulate(float lossRate, int delayMs, float pushLossRate) override;

 private:
  void OnSuccess(const char*, int) override { commands_.Add(true); }
  void OnError(int, const QString&) override { commands_.Add(false); }
  void OnJorumCallback(CallBackType type, int code, const QString& message) override;

  CJorummodule& Module();
  void OnLoginResult(int code, const QString& message);
  void FireConnectState(bool connected);

  OutcomeHistory commands_;
  OutcomeHistory connections_;
  bool test_environment_ = false;
  bool client_fake_test_environment_ = false;
  float simulated_loss_ = 0;
  int simulated_delay_ms_ = 0;
  QString identifier_;
  int64_t real_tiny_id_ = 0;
  bool connected_ = false;
  CCSCallbackMgr pushes_{this};
  std::unique_ptr<CJorummodule> module_;  // Goes first, since it calls the registry from another thread.
};

CJorummodule& CJorumCoreController::Module() {
  if (!module_) {
    module_ = std::make_unique<CJorummodule>();
    module_->SetLogPath(Zuz::Debug::GetSDKLogFileDir());
    module_->Init(this);
    module_->SetServerPush(&pushes_);
  }
  return *module_;
}

void CJorumCoreController::SendProto(const std::string& name, const std::string& frame, IProtoCallBack* callback) {
  ZUZ_REQUIRE(callback);
  callback->m_pStatisticsCallBack = this;
  if (simulated_loss_ > QRandomGenerator::global()->generateDouble()) {
    PostDelayInMainThread(this, kSimulatedLossDelayMs, [guarded = GuardedProtoCallBack(callback)] {
      if (guarded.get()) guarded.get()->OnError(kSimulatedLossCode, QObject::tr("弱网络模拟"));
    });
  } else if (simulated_delay_ms_ != 0) {
    PostDelayInMainThread(&Module(), simulated_delay_ms_,
                          [this, name, frame, guarded = GuardedProtoCallBack(callback)] {
                            if (guarded.get()) module_->SendProto(name, frame, guarded.get());
                          });
  } else {
    Module().SendProto(name, frame, callback);
  }
}

void CJorumCoreController::SetWeekNetWorkSimulate(float lossRate, int delayMs, float pushLossRate) {
  simulated_loss_ = lossRate;
  simulated_delay_ms_ = delayMs;
  pushes_.SetSimulatedLoss(pushLossRate);
  if (lossRate == 0 && delayMs == 0 && pushLossRate == 0) return;
  Zuz::UIUtil::ShowToast(
      zuzSprintfSafeFmt("开启【弱网络模拟】：丢包率:{:.2f}% 延时:{} Push丢包率:{:.2f}% (模拟丢包的错误码是{})",
                        lossRate * 100, delayMs, pushLossRate * 100, kSimulatedLossCode));
}

void CJorumCoreController::OnJorumCallback(CallBackType type, int code, const QString& message) {
  switch (type) {
    case kLogIn:
      return OnLoginResult(code, message);
    case kLogOut: {
      ZUZ_INFO("[PARLO]:CALLBACK_LOGOUT: result[{}] - {}", code, message);
      Evt_LogOut event;
      event.nResult = code;
      event.message = message;
      return FireEvent(event);
    }
    case kForceOffline: {
      ZUZ_INFO("[PARLO]:FORCE_OFFLINE: result[{}] - {}", code, message);
      Evt_ForceOffline event;
      event.wasConnected = connected_;
      return FireEvent(event);
    }
    case kStatusChange:
      return ZUZ_INFO("[PARLO]:ON_STATE_CHANGE: result[{}] - {}", code, message);
    case kConnected:
      ZUZ_INFO("[PARLO]:ON_CONNECT: result[{}] - {}", code, message);
      connections_.Add(true);
      return FireConnectState(true);
    case kDisconnected:
      connections_.Add(false);
      if (!connected_) return;
      ZUZ_INFO("[PARLO]:ON_DISCONNECT: result[{}] - {}", code, message);
      return FireConnectState(false);
  }
}

void CJorumCoreController::OnLoginResult(int code, const QString& message) {
  if (code == 0) Zuz::Core::SetSelfTinyID(identifier_.toULongLong());
  ZUZ_INFO("CALLBACK_LOGIN: result[{}]; tinyid/err:{}", code, message);
  Evt_LogIn event;
  event.nResult = code;
  event.strTinyIdOrErr = message;
  FireEvent(event);
  if (code == 0) real_tiny_id_ = message.toLongLong();
}

void CJorumCoreController::FireConnectState(bool connected) {
  connected_ = connected;
  Evt_ConnectStateChange event;
  event.connected = connected;
  FireEvent(event);
}

ZUZ_REGISTER_CORE_CONTROLLER(CJorumCoreController, IJorumCoreController);

}  // namespace
