#include <atomic>

#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/interfaces/ntp_check_time.h"
#include "lite/application/Brisa/module/core/NtpCheckTimeCoreController/time_sample.h"
#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/net/cs_request.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/eduproto/proto/ntp.pb.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "platform/task/clock.h"

namespace {

namespace Core = Zuz::Core;
namespace ntp = com::quillon::zuz::d12::pb::ntpserver;
using platform::task::NowMs;
using platform::task::WallNowMs;

constexpr std::array kRequestDelaysMs = {100, 500, 1000, 1500, 2000};
constexpr int kMeasureAgainDelayMs = 5000;
constexpr int kTipDelayMs = 6000;
constexpr int64_t kTolerableOffsetMs = 20 * 60 * 1000;
constexpr int64_t kSmallestJumpSeconds = 5;
// Far beyond any date, and low enough for sums of it.
constexpr uint64_t kLatestServerTime = uint64_t{1} << 50;

int64_t BootSeconds() { return (WallNowMs() - NowMs()) / 1000; }

class CNtpCheckTimeCoreController final : public CCoreControllerBase, public INtpCheckTimeCoreController {
 public:
  void OnInitController() override {
    boot_seconds_ = BootSeconds();
    Listen<ILoginCoreController::Evt_OnLogIn>([this](const ILoginCoreController::Evt_OnLogIn& event) {
      if (event.nErrCode == 0) ResetAndStartCheckTime();
    });
  }

  quint64 GetServerTimeInMillisecond(bool noFallback) override {
    const int64_t offset = monotonic_to_server_.load(std::memory_order_relaxed);
    if (offset != kUnknown) return NowMs() + offset;
    return noFallback ? 0 : Util::Time::GetRegulatedMilliTimeAsquint64();
  }
  bool IsServerTimeReady() override { return monotonic_to_server_ != kUnknown; }
  void NtpCheckTimeReportResult(const std::string& action, quint64 value, CZuzContext* context) override;
  bool CheckLocalTimerModify() override;

 private:
  static constexpr int64_t kUnknown = std::numeric_limits<int64_t>::min();

  template <class Message>
  Message NewRequest() const {
    Message request;
    request.set_uid(Core::GetSelfTinyID());
    request.set_platform(Core::GetCurrentLoginType());
    request.set_version_code(Core::Ver_GetProtoVer());
    request.set_version_string(Core::Ver_GetBuildVerString().toStdString());
    request.set_is_teacher_client(Core::IsAppForD12Teacher());
    request.set_server_appid(Core::GetBizVideoRoomAppid(this));
    request.set_client_appid(Core::GetBizVideoRoomAppIDName(this));
    return request;
  }

  void ResetAndStartCheckTime();
  // Unless another measurement has begun by then.
  void PostForThisMeasurement(int delayMs, void (CNtpCheckTimeCoreController::*step)());
  void CheckTheTimeOnce();
  void OnTimeReply(CheckTimeCalculation sample, int code, const std::string& cmd, const std::string& body);
  void GetLastBestResut();
  void SetBest(const CheckTimeCalculation& sample);
  void WarnOfWrongClock();
  bool DeveloperIgnoresJump();

  int measurement_ = 0;
  int outstanding_replies_ = 0;
  std::vector<CheckTimeCalculation> samples_;
  CheckTimeCalculation best_;
  std::atomic<int64_t> monotonic_to_server_ = kUnknown;  // All that other threads read.
  int64_t boot_seconds_ = 0;
  bool tip_scheduled_ = false;
  bool ignore_jumps_ = false;
};

using Controller = CNtpCheckTimeCoreController;

void Controller::ResetAndStartCheckTime() {
  ++measurement_;
  samples_.clear();
  best_ = {};
  monotonic_to_server_ = kUnknown;
  outstanding_replies_ = Zuz::VykZuzProto::IsNoLogicModeForPressureTest() ? 1 : std::ssize(kRequestDelaysMs);
  for (int i = 0; i < outstanding_replies_; ++i)
    PostForThisMeasurement(kRequestDelaysMs[i], &Controller::CheckTheTimeOnce);
}

void Controller::PostForThisMeasurement(int delayMs, void (Controller::*step)()) {
  BaseLib::Base::PostDelayInMainThread(this, delayMs, [this, step, measurement = measurement_] {
    if (measurement == measurement_) (this->*step)();
  });
}

void Controller::CheckTheTimeOnce() {
  auto request = NewRequest<ntp::NtpReqData>();
  const CheckTimeCalculation sample{.tickSent = NowMs(), .wallSent = WallNowMs()};
  request.set_uint64_client_tick_time_1(sample.tickSent);
  request.set_uint64_client_time_1(sample.wallSent);
  Zuz::Net::SendCSRequest(this, "NtpReq", &request,
                          [this, sample, measurement = measurement_](int code, const auto& cmd, const auto& body) {
                            if (measurement == measurement_) OnTimeReply(sample, code, cmd, body);
                          });
}

void Controller::OnTimeReply(CheckTimeCalculation sample, int code, const std::string& cmd, const std::string& body) {
  sample.tickReceived = NowMs();
  sample.wallReceived = WallNowMs();
  ZUZ_LOG("ntp对时", "收到第{}次对时结果", --outstanding_replies_);
  ntp::NtpResData reply;
  if (Zuz::Debug::CheckReply("Ntp对时", reply, code, cmd, body) && reply.uint64_server_time_3() != 0 &&
      reply.uint64_server_time_3() < kLatestServerTime) {
    sample.serverTime = static_cast<int64_t>(reply.uint64_server_time_3());
    samples_.push_back(sample);
    if (samples_.size() == 1) SetBest(sample);
  }
  if (outstanding_replies_ == 0) GetLastBestResut();
}

void Controller::SetBest(const CheckTimeCalculation& sample) {
  best_ = sample;
  monotonic_to_server_ = sample.MonotonicToServer();
}

void Controller::GetLastBestResut() {
  namespace Quality = Zuz::Report::Quality;
  Quality::AddNetWorkStatuSampleForClientWeb(
      {.module = Quality::QualityModule::VedioAudio,
       .time = Quality::kReportAtOnce,
       .state = samples_.empty() ? Quality::kStateFailure : Quality::kStateSuccess,
       .eventName = "ntp对时"});
  if (samples_.empty()) {
    ZUZ_ERROR("[ntp]NtpCheckTime 全部失败了");
    PostForThisMeasurement(kMeasureAgainDelayMs, &Controller::ResetAndStartCheckTime);
  } else {
    SetBest(ChooseBestSample(samples_));
    ZUZ_TRACE(ZUZ_LOG_VERBOSE | ZUZ_LOG_INFO, "[ntp]最佳结果为:{}", best_.DumpDebugInfo());
    if (!std::exchange(tip_scheduled_, true))
      BaseLib::Base::PostDelayInMainThread(this, kTipDelayMs, [this] { WarnOfWrongClock(); });
  }
  NtpCheckTimeReportResult("ntpdone", 0, nullptr);
}

void Controller::WarnOfWrongClock() {
  if (std::abs(WallNowMs() - static_cast<int64_t>(GetServerTimeInMillisecond(false))) > kTolerableOffsetMs)
    Zuz::UIUtil::ShowToast("检测到你的本电脑的时间误差较大，可能会导致网页无法显示!");
}

void Controller::NtpCheckTimeReportResult(const std::string& action, quint64 value, CZuzContext* context) {
  auto report = NewRequest<ntp::NtpReportReqData>();
  report.set_cid(0);
  report.set_tid(context ? context->GetContextID() : 0);
  report.set_action(action);
  report.set_tick1(best_.tickSent);
  report.set_t1(best_.wallSent);
  report.set_t2(best_.serverTime);
  report.set_t3(best_.serverTime);
  report.set_t4(best_.wallReceived);
  report.set_dt_sc_ms(best_.dtsc());
  report.set_ntp_call_count(kRequestDelaysMs.size());
  report.set_tsei0(value);
  report.set_use_local_time(!IsServerTimeReady());

  const auto onReply = [this, measurement = measurement_](int code, const std::string& cmd, const std::string& body) {
    ntp::NtpReportResData reply;
    const bool wantsAnother = Zuz::Debug::CheckReply("Ntp对时上报", reply, code, cmd, body) && reply.rcode() != 0;
    if (wantsAnother && measurement == measurement_)
      PostForThisMeasurement(kMeasureAgainDelayMs, &Controller::ResetAndStartCheckTime);
  };
  Zuz::Net::SendCSRequest(this, "NtpReport", &report, onReply);
}

bool Controller::CheckLocalTimerModify() {
  const int64_t jump = std::abs(BootSeconds() - boot_seconds_);
  if (jump < kSmallestJumpSeconds) return false;
  const QPointer alive(this);
  if (DeveloperIgnoresJump() || !alive) return false;
  ZUZ_ERROR("[ntp]CheckLocalTimerModify 检测到{}秒的误差({} {})", jump, WallNowMs(), NowMs());
  ResetAndStartCheckTime();
  boot_seconds_ = BootSeconds();
  return true;
}

// The clock of a virtual machine jumps all the time. The question turns the event loop.
bool Controller::DeveloperIgnoresJump() {
  if (!BaseLib::Debug::IsDebugKeyExist_WithCache()) return false;
  if (ignore_jumps_) {
    Zuz::UIUtil::ShowToast("警告:电脑时间和tickcount不一致,已强制忽略!");
    return true;
  }
  const QPointer alive(this);
  const auto answer = Zuz::UIUtil::ShowMsgBoxDoModel_UnSafe(
      nullptr,
      "检测到你的电脑时间和tickcount不一致，这会导致直播和回放出现异常，一般在虚拟机环境会出现，"
      "你可以强制忽略这个错误。是否忽略?",
      "开发者提示", CZuzMsgBoxWidget::ZuzMsgBox_MB_YESNO);
  return alive && (ignore_jumps_ = answer == CZuzMsgBoxWidget::ZuzMsgBox_IDYES);
}

ZUZ_REGISTER_CORE_CONTROLLER(CNtpCheckTimeCoreController, INtpCheckTimeCoreController);

}  // namespace
