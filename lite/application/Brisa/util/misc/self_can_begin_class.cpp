#include "lite/application/Brisa/util/misc/self_can_begin_class.h"

#include "lite/application/Brisa/protowraper/classroomproto.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/eduproto/proto/Cmd0x3ab.pb.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace Zuz::Misc {
namespace {

using namespace Report::Quality;
using Callback = std::function<void(unsigned, bool)>;

constexpr char kOperation[] = "获取自己上课的权限";
constexpr char kLogTag[] = "SelfCanBegin";
constexpr unsigned kCheckRightSubCmd = 5;

QString CacheKey(unsigned termId) { return zuzSprintfSafeFmt("BegClass_{}_Flag", termId); }

std::optional<int> CachedRight(unsigned termId) {
  int right = 0;
  return BaseLib::Base::GetIntConfig(CacheKey(termId), right, true) ? std::optional(right) : std::nullopt;
}

void StoreRight(unsigned termId, int right) {
  if (right != 0 && CachedRight(termId).value_or(right) != right) {
    UIUtil::ShowMsgBoxAsync(nullptr, "检测到你的课堂上课权限发生变化，请重新进入直播间使上课权限生效。", "提示");
  }
  BaseLib::Base::SetIntConfig(CacheKey(termId), right, true);
  if (right != 0) {
    for (const bool perUser : {true, false}) BaseLib::Base::SetIntConfig("HaveSomeClassBeginRight", 1, perUser);
  }
  ZUZ_LOG(kLogTag, "保存拉取结果:{}-{}", termId, right);
}

// `waiting` is empty when the caller has been answered from the cache.
void OnRecvSelfCanBeginClassRsp(unsigned termId, const Callback& waiting, int code, const std::string& cmd,
                                const std::string& body) {
  // The tutoring editions' reply has the same field numbers.
  quillon::im::cs::cmd0x3ab::RspBody reply;
  const bool ok = static_cast<bool>(Debug::CheckReply(kOperation, reply, code, cmd, body, kCheckRightSubCmd));
  const int right = ok ? reply.msg_subcmd0x5_rsp_check_role_class_right().uint32_have() : 0;
  if (ok) {
    StoreRight(termId, right);
  } else if (waiting) {
    UIUtil::ShowToast(QObject::tr("获取上课权限信息失败，以学生角色进入房间(042-108.2)"));
  }
  AddNetWorkStatuSample({.module = QualityModule::LiveBroadcast,
                         .time = right ? kReportBatched : kReportAtOnce,
                         .level = kLevelFailure,
                         .state = ok ? kStateSuccess : kStateFailure,
                         .cmd = "0x3ab",
                         .subCmd = "5",
                         .retCode = code,
                         .errMsg = ok ? kOperation : body});
  if (waiting) waiting(termId, right != 0);
}

}  // namespace

void GetSelfCanBeginClass(unsigned termId, unsigned videoRoomId, Callback callback) {
  if (const std::optional<int> right = CachedRight(termId)) {
    ZUZ_LOG(kLogTag, "本地有缓存，使用上次拉取结果{}-{}", termId, *right);
    std::exchange(callback, nullptr)(termId, *right != 0);
  } else {
    ZUZ_LOG(kLogTag, "本地没有缓存，触发拉取{}", termId);
  }
  ZuzProto::ClassRoomProto::SendAskIfSelfCanBeginClass(
      Core::GetGoloableController(), termId, videoRoomId,
      std::bind_front(OnRecvSelfCanBeginClassRsp, termId, std::move(callback)));
}

}  // namespace Zuz::Misc
