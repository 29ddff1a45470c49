/*
 * Stands between incoming pushes and their handlers: it reads the number a push carries, puts the
 * push into the Sequence of its dimension and dispatches what has become ready. Pushes enter
 * through the handler set in OnInitController, missing ones through Fetch. Pushes, lost replies
 * and tail replies all lead to DispatchMapMsg. The initial reply fixes where the numbering starts
 * and begins the tail polling, which then reschedules itself from its replies; a first push can
 * begin it earlier. The dimensions also hold the marks from which the report for a teacher's stay
 * is counted.
 */
#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/module/core/PushCheck/pull_reply.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/eduproto/proto/common/qapp_package.pb.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/base/uuid.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "platform/task/clock.h"

namespace Zuz::ReliablePush {
namespace {

namespace Base = BaseLib::Base;
using ZuzProtoParse::PushExtInfo;

constexpr int kInitFetchDelayMs = 5000;
// Time for a push that is merely late.
constexpr int kLostFetchDelayMs = 2000;
constexpr size_t kNumbersPerFetch = 100;

// Seconds between two fetches.
class Interval {
 public:
  int seconds() const { return seconds_; }
  int ms() const { return seconds_ * 1000; }
  // Keeps the value within 2 to 60 whoever sets it: a server value of 0 becomes 2, and backing off
  // from 59 ends at 60.
  void Set(int seconds) { seconds_ = std::clamp(seconds, kShortest, kLongest); }
  void BackOff() { Set(seconds_ + kBackOffStep); }

 private:
  static constexpr int kShortest = 2;
  static constexpr int kLongest = 60;
  static constexpr int kBackOffStep = 2;

  int seconds_ = 5;
};

// The pushes to the whole room and those to this user are numbered apart.
struct Dimension {
  // With the prefix room_reliable, the suffix _seq gives room_reliable_seq; _req and _rsp name the
  // request and reply blocks in the same way.
  std::string Key(const char* suffix) const { return prefix + std::string(suffix); }

  const PushExtInfo::ReliableKind kind;
  const char* const marker;
  const char* const prefix;  // Of its members in markers, requests and replies.
  const char* const name;
  Sequence sequence = {};
  // Set by the first numbered push or by the initial reply; from then on OnFetchInit does not ask
  // for the dimension.
  bool initialised = false;
  // The number up to which pushes are left out of the next report; 0 means that no mark is set.
  int64_t reportedUpTo = 0;
};

// What one request asks of a dimension.
struct Question {
  FetchType type = kFetchNone;
  std::vector<int64_t> lost = {};
};

// Makes a class's reliable pushes reach their handlers once each and in order. It holds back those that come ahead of
// a gap, fetches the missing ones over HTTP, and polls for any that were the last to be sent.
class CReliablePushCheckController final : public CCoreClassControllerBase {
 public:
  void OnInitController() override;
  void OnUnInitController() override;
  void OnClassRoomTeacherChange(unsigned long long teacherUin) override;

 private:
  // Cleared when a teacher comes. `replies` counts only those with a usable result, so it can stay
  // below `requests`.
  struct Statistics {
    int64_t lostNumbers = 0;
    int requests = 0;
    int seconds = 0;
    int replies = 0;
  };

  // These return whether the messaging controller is to dispatch the push itself.
  bool OnPrePush(PushMsg push, const codec::ExtInfo& extension, PushExtInfo& info);
  bool OnMarkedPush(Dimension& dimension, const Json::Value& marker, PushMsg push, PushExtInfo& info);
  bool OnRecivedReliablePush(Dimension& dimension, PushMsg push);

  void DispatchMapMsg();
  void CallBackDispatchPushAndReport(IJorumCoreController& messaging, const Dimension& dimension, const PushMsg& push);

  void OnFetchInit();
  void OnFetchTailPush();
  void ScheduleTailFetch();
  void FetchLostPush(Dimension& dimension);
  // `done` gets the reply's result, which is stored by then, or null.
  void Fetch(const Question& room, const Question& personal, const Interval* interval,
             std::function<void(const Json::Value& result)> done);
  Json::Value generateReq(const Question& room, const Question& personal) const;
  void ParseRspMsgLst(const Json::Value& result, FetchType room, FetchType personal, int costMs);
  void TakeTailInterval(const Json::Value& result);

  Dimension room_{PushExtInfo::kRoom, "room_reliable_info", "room_reliable", "room"};
  Dimension personal_{PushExtInfo::kPersonal, "personal_reliable_info", "user_reliable", "person"};
  Interval m_initFetchInterval;
  Interval m_tailFetchInterval;
  QTimer* m_pInitFetchTimer = nullptr;
  QTimer* m_pTailFetchTimer = nullptr;
  Statistics statistics_;
};

using Controller = CReliablePushCheckController;

void Controller::OnInitController() {
  QString allowed;
  CSC::GetCommonPairValue(CSC::kStrKeyAllowCheckReliablePushNewV4, allowed);
  if (allowed == "0") return ZUZ_ERROR("【reliablePush】功能未启用，需修改CSC来开启");
  if (!FunctionSwitch::CanUseSSO()) return;
  auto* jorumCT = TryFindController<IJorumCoreController>();
  if (!ZUZ_ASSERT(jorumCT)) return;

  // Setting goOn lets the messaging controller dispatch the push at once; without a class context
  // every push goes that way, unsequenced.
  jorumCT->SetPushPreHandle(this, [this](const std::string& body, const codec::ExtInfo& extension,
                                         const std::string& cmd, bool& goOn, int64_t seq, PushExtInfo& info) {
    goOn = !HasContext() ||
           OnPrePush({.msgBody = body, .msgCmd = cmd, .qappSeq = seq, .traceId = info.traceId}, extension, info);
  });
  // A numbered push that arrives during this wait initialises its dimension, which the initial
  // fetch then leaves out.
  Base::PostDelayInMainThread(this, kInitFetchDelayMs, [this] { OnFetchInit(); });
}

void Controller::OnUnInitController() {
  Base::EraseTimer(m_pTailFetchTimer);
  Base::EraseTimer(m_pInitFetchTimer);
}

// Whatever cannot be read as a reliable push returns true and goes on as an ordinary one. If both
// markers are present, the room's is used and the personal one is not looked at.
bool Controller::OnPrePush(PushMsg push, const codec::ExtInfo& extension, PushExtInfo& info) {
  if (extension.type() != kReliablePushExtensionType) return true;
  if (extension.data().empty()) {
    ZUZ_ERROR("【reliablepush】extinfo length is 0, cmd:{}", push.msgCmd);
    return true;
  }
  const auto markers = platform::ParseJsonObject(extension.data());
  if (!markers) {
    ZUZ_ERROR("【reliablepush】extinfo json parse failed, cmd:{}", push.msgCmd);
    return true;
  }
  push.wantsReport = platform::JsonInt(*markers, "report_mark") == 1;
  for (Dimension* dimension : {&room_, &personal_}) {
    const Json::Value& marker = platform::JsonMember(*markers, dimension->marker);
    if (marker.isObject()) return OnMarkedPush(*dimension, marker, std::move(push), info);
  }
  ZUZ_ERROR("【reliablepush】啥都没有？ cmd:{}", push.msgCmd);
  return true;
}

bool Controller::OnMarkedPush(Dimension& dimension, const Json::Value& marker, PushMsg push, PushExtInfo& info) {
  const bool isRoom = &dimension == &room_;
  // Filled in for the case that the messaging controller dispatches the push itself; queued pushes
  // get a fresh info in CallBackDispatchPushAndReport.
  info.reliableKind = dimension.kind;
  const auto number = SequenceNumber(marker, dimension.Key("_seq"));
  const auto timestamp = platform::JsonGet<int64_t>(marker, "msg_timestamp");
  const auto roomId = platform::JsonGet<int64_t>(marker, "room_id");
  if (!number || !timestamp || !roomId) {
    ZUZ_ERROR("【reliablepush】{} cmd:{}", isRoom ? "room 维度解析失败" : "reliable map err,", push.msgCmd);
    return true;
  }
  // A number that belongs to another room would upset this room's sequence, so the push is dropped
  // here, neither queued nor passed on.
  if (*roomId != GetTermID()) {
    ZUZ_ERROR("【reliablepush】{}room id err:{} cmd:{}", isRoom ? "" : "person ", *roomId, push.msgCmd);
    return false;
  }

  (isRoom ? info.reliableRoomSeq : info.reliablePersonalSeq) = *number;
  ZUZ_LOG("reliablepush", "【reliablepush】recived {} {} cmd:{}", dimension.name, *number, push.msgCmd);
  push.msgSeq = *number;
  push.msgTimestamp = *timestamp;
  push.recvServerTimeMs = static_cast<int64_t>(Core::GetServerTimeInMillisecond());
  return OnRecivedReliablePush(dimension, std::move(push));
}

bool Controller::OnRecivedReliablePush(Dimension& dimension, PushMsg push) {
  // Checked before the flag is set: the first reliable push of either dimension starts the
  // polling, and later ones do not restart the timer.
  if (!room_.initialised && !personal_.initialised) ScheduleTailFetch();
  dimension.initialised = true;

  const Sequence::Arrival arrival = dimension.sequence.Accept(std::move(push));
  // Each push that opens a gap schedules its own fetch; FetchLostPush asks only for the numbers
  // that still have no slot after the wait.
  if (arrival == Sequence::Arrival::kOpensGap)
    Base::PostDelayInMainThread(this, kLostFetchDelayMs, [this, &dimension] { FetchLostPush(dimension); });
  DispatchMapMsg();
  // A new baseline is not stored in the sequence, so the messaging controller has to dispatch it.
  // Any other push has been dispatched above, is still held, or was a number already passed and is
  // dropped.
  return arrival == Sequence::Arrival::kNewBaseline;
}

// Each dimension stays in its own order; between the two the time stamps decide.
void Controller::DispatchMapMsg() {
  auto* pJorumCT = TryFindController<IJorumCoreController>();
  // Returning before TakeReady leaves the messages in their sequences for a later call.
  if (!ZUZ_ASSERT(pJorumCT)) return;
  const std::vector<PushMsg> forRoom = room_.sequence.TakeReady();
  const std::vector<PushMsg> forUser = personal_.sequence.TakeReady();
  if (forRoom.empty() && forUser.empty()) return;

  std::string roomNumbers;
  std::string userNumbers;
  for (auto room = forRoom.begin(), user = forUser.begin(); room != forRoom.end() || user != forUser.end();) {
    // Only the two heads are compared, and a tie goes to the room. With room stamps 9, 5 and a
    // user stamp 7 the order is 7, 9, 5: within a dimension the numbering outranks the time.
    const bool roomFirst = user == forUser.end() || (room != forRoom.end() && room->msgTimestamp <= user->msgTimestamp);
    const PushMsg& push = roomFirst ? *room++ : *user++;
    CallBackDispatchPushAndReport(*pJorumCT, roomFirst ? room_ : personal_, push);
    (roomFirst ? roomNumbers : userNumbers) += std::to_string(push.msgSeq);
  }
  ZUZ_LOG("reliablepush", "【reliablepush】分发room map中的push:{}{}{}", roomNumbers,
          forUser.empty() ? "" : "  分发person中的push:", userNumbers);
}

void Controller::CallBackDispatchPushAndReport(IJorumCoreController& messaging, const Dimension& dimension,
                                               const PushMsg& push) {
  PushExtInfo info{.traceId = push.traceId, .pushFlag = push.isPull, .reliableKind = dimension.kind};
  (&dimension == &room_ ? info.reliableRoomSeq : info.reliablePersonalSeq) = push.msgSeq;
  messaging.DispathPush(push.msgCmd, push.msgBody, push.qappSeq, info);
  if (!push.wantsReport) return;

  Json::Value report;
  report["msg_receive_timestamp"] = push.recvServerTimeMs;
  // Taken after the DispathPush call above, so the time spent in that call is included.
  report["msg_process_timetamp"] = Json::UInt64(Core::GetServerTimeInMillisecond());
  report["push_or_pull"] = push.isPull ? 1 : 0;
  report["room_id"] = GetTermID();
  report["is_reliable"] = true;
  report["room_reliable_seq"] = info.RoomSeq();
  report["user_reliable_seq"] = info.PersonalSeq();
  report["dim_type"] = dimension.kind;
  Report::Quality::AddReliablePushReport(push.msgCmd, platform::WriteJson(report), push.traceId, true, push.costMs);
}

void Controller::OnFetchInit() {
  Base::EraseTimer(m_pInitFetchTimer);
  if (room_.initialised && personal_.initialised) return;
  const auto ask = [](const Dimension& dimension) { return Question{dimension.initialised ? kFetchNone : kFetchInit}; };
  Fetch(ask(room_), ask(personal_), &m_initFetchInterval, [this](const Json::Value& result) {
    if (result.isNull()) {
      // From the starting 5 seconds the retries come after 7, 9, 11 and so on, up to 60.
      m_initFetchInterval.BackOff();
      return Base::SetTimer(this, m_pInitFetchTimer, m_initFetchInterval.ms(), [this] { OnFetchInit(); });
    }
    for (Dimension* dimension : {&room_, &personal_}) {
      // The exchange marks the dimension as initialised whatever the reply held for it. The report
      // mark is set only if the dimension was not initialised before, and one that a teacher's
      // coming has already set stays.
      if (!std::exchange(dimension->initialised, true) && dimension->reportedUpTo == 0)
        dimension->reportedUpTo = dimension->sequence.last();
    }
    // The interval has to be taken over before the timer is set with it.
    TakeTailInterval(result);
    ScheduleTailFetch();
  });
}

void Controller::TakeTailInterval(const Json::Value& result) {
  if (const auto seconds = platform::JsonGet<int>(result, "time_interval")) m_tailFetchInterval.Set(*seconds);
}

void Controller::ScheduleTailFetch() {
  Base::SetTimer(this, m_pTailFetchTimer, m_tailFetchInterval.ms(), [this] { OnFetchTailPush(); });
}

void Controller::OnFetchTailPush() {
  const auto ask = [](const Dimension& dimension) {
    // A push to one dimension can start the polling while the other has no number yet; that one is
    // then asked for its starting point instead.
    return Question{dimension.initialised || dimension.sequence.max() != 0 ? kFetchTail : kFetchInit};
  };
  Fetch(ask(room_), ask(personal_), &m_tailFetchInterval, [this](const Json::Value& result) {
    // The longer interval stays in force until a reply names another in time_interval.
    if (result.isNull()) m_tailFetchInterval.BackOff();
    TakeTailInterval(result);
    DispatchMapMsg();
    ScheduleTailFetch();
  });
  // The reply sets it again.
  Base::EraseTimer(m_pTailFetchTimer);
}

void Controller::FetchLostPush(Dimension& dimension) {
  // BeginFetch marks all missing numbers at once, so an overlapping call does not ask for them
  // twice. 250 numbers make requests of 100, 100 and 50, each of which releases only its own. If
  // everything came during the wait, no request is sent.
  const std::vector<int64_t> missing = dimension.sequence.BeginFetch();
  statistics_.lostNumbers += std::ssize(missing);
  for (size_t start = 0; start < missing.size(); start += kNumbersPerFetch) {
    const size_t end = std::min(start + kNumbersPerFetch, missing.size());
    const Question batch{kFetchLost, {missing.begin() + start, missing.begin() + end}};
    const bool isRoom = &dimension == &room_;
    Fetch(isRoom ? batch : Question(), isRoom ? Question() : batch, nullptr, [this, &dimension, batch](const auto&) {
      // What the reply brought is stored by now. The rest, or the whole batch after a failure, is
      // given up and stepped over, so that the messages behind it can pass.
      dimension.sequence.EndFetch(batch.lost);
      DispatchMapMsg();
    });
  }
}

void Controller::Fetch(const Question& room, const Question& personal, const Interval* interval,
                       std::function<void(const Json::Value&)> done) {
  // Without a class context nothing is sent and `done` never runs.
  if (!HasContext()) return;
  ++statistics_.requests;
  Json::Value request = generateReq(room, personal);
  if (interval) request["last_time_interval"] = interval->seconds();

  const int64_t sentAt = platform::task::NowMs();
  // Captures by value, because callers pass temporary questions that are gone when the reply
  // comes.
  const auto onReply = [=, this](const Net::NetErrorInfo& error, const QString& text) {
    // The class may have been left while the request was under way.
    if (!HasContext()) return;
    const Json::Value result = PreParseRsp(error.errorCode, text);
    const int costMs = static_cast<int>(platform::task::NowMs() - sentAt);
    // Has to precede `done`: the callbacks give up numbers without a message and dispatch from the
    // sequences, so the reply must be in them.
    if (!result.isNull()) ParseRspMsgLst(result, room.type, personal.type, costMs);
    done(result);
  };
  const QString url = "https://" + Hosts::PullHost() + "/base_pull?traceid=" + Base::GenerateUuidWithoutBar();
  Net::CallWebCGIPostVersion(this, url, QString::fromStdString(platform::WriteJson(request)), onReply,
                             BaseLib::Debug::IsDebugKeyExist_WithCache(), true, false);
}

Json::Value Controller::generateReq(const Question& room, const Question& personal) const {
  Json::Value request;
  request["biz_id"] = Core::IsAppForZuz() ? "zuz" : "d12";
  request["room_id"] = GetContextID();
  request["room_seq"] = 0;
  request["platform"] = ZUZ_PLATFORM_MAC;
  request["version"] = Core::Ver_GetProtoVer();
  request["uid"] = Json::UInt64(Core::GetSelfTinyID());

  const auto add = [&request](const Dimension& dimension, const Question& question) {
    if (question.type == kFetchNone) return;
    Json::Value& block = request[dimension.Key("_req")];
    // An initial fetch sends 0; the others send the highest number known, even if it still waits
    // behind a gap.
    block[dimension.Key("_seq")] = question.type == kFetchInit ? 0 : dimension.sequence.max();
    block["req_type"] = question.type;
    // Sent as an empty array when no numbers are asked for.
    Json::Value& lost = block["lost_seq_arr"] = Json::arrayValue;
    for (const int64_t number : question.lost) lost.append(number);
  };
  add(room_, room);
  add(personal_, personal);
  return request;
}

void Controller::ParseRspMsgLst(const Json::Value& result, FetchType room, FetchType personal, int costMs) {
  // Counted in whole seconds for each reply: 2500 ms add 2.
  statistics_.seconds += costMs / 1000;
  ++statistics_.replies;
  // All messages of one reply share its time of receipt and its cost.
  const PushMsg blank{
      .recvServerTimeMs = static_cast<int64_t>(Core::GetServerTimeInMillisecond()), .isPull = true, .costMs = costMs};
  TraversalMsgLst(result[room_.Key("_rsp")], room, GetTermID(), blank, room_.sequence);
  TraversalMsgLst(result[personal_.Key("_rsp")], personal, GetTermID(), blank, personal_.sequence);
}

// One report for the time from a teacher's coming to the teacher's leaving.
void Controller::OnClassRoomTeacherChange(unsigned long long teacherUin) {
  if (teacherUin != 0) {
    for (Dimension* dimension : {&room_, &personal_}) {
      // Counting starts after what is already delivered or given up, so messages still held at
      // this moment belong to the new teacher's report.
      if (dimension->reportedUpTo == 0) dimension->reportedUpTo = dimension->sequence.last();
    }
    statistics_ = {};
    return;
  }
  int64_t pushes = 0;
  // With the mark at 40 and max() at 55 the dimension adds 15. Resetting the mark to 0 lets the
  // next teacher's coming set a new one.
  for (Dimension* dimension : {&room_, &personal_})
    pushes += dimension->sequence.max() - std::exchange(dimension->reportedUpTo, 0);
  DataReport::CReport("ReliablePush")
      .Val(1, pushes)
      .Val(2, statistics_.lostNumbers)
      .Val(3, statistics_.requests)
      .Val(4, statistics_.seconds)
      .Val(5, statistics_.replies)
      .Submit(this);
}

ZUZ_REGISTER_CORE_CONTROLLER(CReliablePushCheckController, IReliablePushCheckCoreController);

}  // namespace
}  // namespace Zuz::ReliablePush
