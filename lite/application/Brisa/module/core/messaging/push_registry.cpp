#include "lite/application/Brisa/module/core/messaging/push_registry.h"

#include <QRandomGenerator>
#include <QThread>
#include <set>

#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/debug/proto_dump.h"
#include "lite/application/Brisa/util/net/qapp_pkg.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/eduproto/proto/common/qapp_package.pb.h"
#include "lite/application/pellixwrapper/base64_util.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/task/clock.h"

namespace {

using BaseLib::Base::PostDelayInMainThread;
using platform::task::NowMs;
using ZuzProtoParse::PushExtInfo;

constexpr int64_t kDuplicateWindowMs = 10'000;
constexpr int64_t kArrivalNoticeIntervalMs = 10'000;
constexpr int kChecksBetweenSweeps = 100;
constexpr uint32_t kAcknowledgedVersion = 2;

// These come too often for a quality report each.
bool IsUnreported(const std::string& cmd) {
  static const std::set<std::string_view> kCommands = {
      "0x210_0x102", "0x210_0x4d", "0x210_0xb7", "0x210_0xc3", "0x210_0x101", "0x210_0x4",  "0x210_0x32cb",
      "0x210_0x52",  "0x210_0x56", "0x210_0x59", "0x210_0x5e", "0x210_0xb8",  "0x210_0xbb", "0x210_0xbd"};
  return kCommands.contains(cmd);
}

void TraceHandled(const std::string& cmd, uint64_t storeSeq) {
  ZUZ_INFO("【PushData】cmd={}, store_seq={}, Push已被处理过，不再处理", cmd, storeSeq);
}

}  // namespace

void CCSCallbackMgr::RegeditSCPush(CCoreControllerBase* owner, const std::string& cmd, SCPushHandler handler) {
  if (QThread::currentThread() == host_->thread()) return handlers_[cmd].push_back({owner, std::move(handler)});
  PostDelayInMainThread(host_, 0, [this, owner = QPointer(owner), cmd, handler] {
    if (owner) RegeditSCPush(owner, cmd, handler);
  });
}

void CCSCallbackMgr::SetPushPreHandle(CCoreControllerBase* owner, PushPreHandler handler) {
  ZUZ_ASSERT_MAIN_THREAD();
  pre_handler_ = {owner, std::move(handler)};
}

void CCSCallbackMgr::OnServerPush(const QString& text) {
  if (Zuz::Core::IsExitingApp()) return;
  PostDelayInMainThread(host_, 0, [this, text] { PostToMainCall(text.toStdString()); });
}

void CCSCallbackMgr::PostToMainCall(const std::string& text) {
  if (!Zuz::FunctionSwitch::CanUseSSO()) return;
  if (!last_arrival_notice_ || NowMs() - *last_arrival_notice_ > kArrivalNoticeIntervalMs) {
    last_arrival_notice_ = NowMs();
    host_->FireEvent(IJorumCoreController::Evt_PushArrival());
  }
  HandlePushRawData(Base64Util::Base64Decode(text), Channel::kMessaging);
}

void CCSCallbackMgr::HandlePushRawData(const std::string& frame, Channel channel) {
  ZUZ_ASSERT_MAIN_THREAD();
  proto::QAppPkg<codec::QAppRequest> package;
  package.m_frame = frame;
  if (const int result = package.Decode(); !ZUZ_ASSERT(result == 0))
    return ZUZ_ERROR("!!SCPush decode error {}", result);

  const codec::QAppRequest& push = package.m_msg;
  const std::string cmd = "0x210_" + push.cmd();
  TraceOddities(cmd, push);

  // A push has no application id, and carries its store sequence in that field.
  const uint64_t storeSeq = push.auth_appid();
  if (storeSeq != 0 && IsPushHandled(storeSeq)) return TraceHandled(cmd, storeSeq);
  if (push.version() == kAcknowledgedVersion && channel == Channel::kMessaging) Acknowledge(storeSeq);

  PushExtInfo info{.traceId = push.trace_id(), .fromTiny = channel == Channel::kTiny};
  if (!PassesPreHandler(cmd, push, info)) return TraceHandled(cmd, storeSeq);
  Dispatch(cmd, push.body(), push.seq(), storeSeq, info);
}

void CCSCallbackMgr::TraceOddities(const std::string& cmd, const codec::QAppRequest& push) const {
  if (simulated_loss_ > QRandomGenerator::global()->generateDouble()) ZUZ_WARN("【PushData】弱网络模拟：cmd:{}", cmd);
  if (push.seq() == 0) ZUZ_ERROR("【PushData】seq不应为0! seq={}, cmd={}", push.seq(), cmd);
  if (!push.has_trace_id()) ZUZ_ERROR("【PushData】cmd={} 没有traceid，揪出来", cmd);
}

void CCSCallbackMgr::Acknowledge(uint64_t storeSeq) {
  if (!ZUZ_ASSERT(storeSeq != 0)) return;
  IJorumCoreController::Evt_PushAck event;
  event.storeSeq = storeSeq;
  // One for each push that asks for it: a log record each would cost more than the push itself.
  host_->FireEventQuietly(event);
}

bool CCSCallbackMgr::PassesPreHandler(const std::string& cmd, const codec::QAppRequest& push, PushExtInfo& info) {
  const codec::ExtInfo& extension = push.ext_info();
  const bool marked = Zuz::Core::IsAppForZuz() && extension.type() == kReliablePushExtensionType;
  const bool wanted = marked ? !extension.data().empty() : !info.fromTiny;
  if (!wanted || !pre_handler_.function || !ZUZ_ASSERT(pre_handler_.owner)) return true;

  bool goOn = false;
  pre_handler_.function(push.body(), extension, cmd, goOn, static_cast<int64_t>(push.seq()), info);
  return goOn;
}

void CCSCallbackMgr::Dispatch(const std::string& cmd, const std::string& body, uint64_t seq, uint64_t storeSeq,
                              const PushExtInfo& info) {
  Zuz::Debug::DumpPush(cmd, body, storeSeq, info);
  PostDelayInMainThread(host_, 0, [=, this] { CallHandlers(cmd, body, seq, storeSeq, info); });
}

void CCSCallbackMgr::CallHandlers(const std::string& cmd, const std::string& body, uint64_t seq, uint64_t storeSeq,
                                  const PushExtInfo& info) {
  if (Zuz::Core::IsExitingApp()) return;
  const auto registered = handlers_.find(cmd);
  if (registered == handlers_.end()) return ZUZ_WARN("[PUSH]:UnHandle Push:{}", cmd);

  std::erase_if(registered->second, [](const auto& handler) { return !handler.owner; });
  // A copy: a handler may register another, or turn the event loop.
  for (const auto& [owner, function] : std::vector(registered->second)) {
    if (owner) function(body, seq, storeSeq, info);
  }
  if (!IsUnreported(cmd)) Zuz::Report::Quality::AddPushReport(cmd, info);
}

// The window slides: a push that keeps coming back stays a duplicate.
bool CCSCallbackMgr::IsPushHandled(uint64_t storeSeq) {
  const int64_t now = NowMs();
  const int64_t limit = now - kDuplicateWindowMs;
  if (++checks_since_sweep_ > kChecksBetweenSweeps) SweepSeen(limit);
  const auto [entry, isNew] = last_seen_.try_emplace(storeSeq, now);
  return !isNew && std::exchange(entry->second, now) > limit;
}

void CCSCallbackMgr::SweepSeen(int64_t limit) {
  checks_since_sweep_ = 0;
  const int64_t start = NowMs();
  const auto before = std::ssize(last_seen_);
  ZUZ_INFO("【PushData】开始清理push缓存 当前缓存{}条", before);
  std::erase_if(last_seen_, [limit](const auto& entry) { return entry.second < limit; });
  ZUZ_INFO("【PushData】清理push缓存完毕 当前缓存{}条", last_seen_.size());
  Zuz::DataReport::CReport report("PushCacheCleanup");
  report.Val(1, NowMs() - start).Val(2, before).Val(3, std::ssize(last_seen_)).Submit(host_);
}
