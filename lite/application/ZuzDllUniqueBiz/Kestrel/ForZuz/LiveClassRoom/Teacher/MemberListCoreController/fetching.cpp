// Filling the member table page by page after entering the class, and the class's head count.

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/web_kit.h"
#include "lite/application/Brisa/protowraper/members/member_list.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/MemberListCoreController/member_list_controller.h"
#include "lite/application/eduproto/proto/Cmd0x510.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x529.pb.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"

namespace {

namespace page = quillon::im::cs::subcmd0x510;
namespace d12page = quillon::im::cs::cmd0x6ff::subcmd0x529;
using ZuzProto::MemberList::ZuzMemberListPageOp;

// FetchAllMemberList sends this operation on pass 0 and kNextPage on every later pass.
constexpr ZuzMemberListPageOp kFirstPage{0};
constexpr ZuzMemberListPageOp kNextPage{3};
constexpr int kPageSize = 250;
constexpr int kCountPageSize = 50;
constexpr int kPassIntervalMs = 3000;
constexpr int kRefreshMs = 300000;
constexpr int kDeveloperRefreshMs = 60000;
constexpr size_t kMostFetched = 600;
constexpr int kCloseEnough = 40;  // Members short of the total count that still count as complete.
constexpr int kPageSubCommand = 1;
constexpr char kD12TeacherParam[] = R"({"teacher_client":1})";

// A template because the two reply protocols generate unrelated entry classes that share these
// accessor names.
template <class Entry>
Zuz::MemberInfo MemberOf(const Entry& entry) {
  return {.nickName = QString::fromStdString(entry.str_nick_name()),
          .remark = QString::fromStdString(entry.str_remark()),
          .loginType = static_cast<int>(entry.uint32_login_type()),
          .sex = static_cast<int>(entry.uint32_sex()),
          .uidType = static_cast<int>(entry.uint32_uid_type()),
          .label = static_cast<int>(entry.uint32_label()),
          .role = static_cast<int>(entry.uint32_role()),
          .uin = entry.uint64_uin()};
}

}  // namespace

void CMemberListAndRoleRightCoreController::OnInitController() {
  // Icon paths are made for the role types present now, which are the presets from the
  // constructor. GetRoleIconPath finds no icon for a type that only the server's role list adds
  // later.
  for (const auto& [type, role] : m_roles) {
    m_femaleIcons[type] = QString(":/res/pic/common/eduroledefaulticon/%1female.png").arg(type);
    m_maleIcons[type] = QString(":/res/pic/common/eduroledefaulticon/%1male.png").arg(type);
  }
  // Starting value for the first page request; each accepted member page replaces it.
  if (Zuz::Core::IsAppForD12Teacher()) m_pagingParam = kD12TeacherParam;
  Listen<IUIClassRoomController::Evt_EnterRoomComplete>([this] { OnEnterRoomComplete(); });
  // Member pages that the web side requested are used as well. In a D12 class FetchAllMemberList
  // sends no request of its own, so this is the way its pages reach the table. Only the command
  // that fits the kind of class is accepted.
  Listen<IUIZuzWebKitControllerBase::Evt_WebCSResponse>(
      [this](const IUIZuzWebKitControllerBase::Evt_WebCSResponse& event) {
        if (event.nErrorCode != 0) return;
        if (IsForD12Class() && event.strCmd == "0x6ff_0x529") OnMemberPage(0, event.strCmd, event.strBody, true, true);
        if (!IsForD12Class() && event.strCmd == "0x6ff_0x510")
          OnMemberPage(0, event.strCmd, event.strBody, true, false);
      });
  // The kind of class is read once here: it picks the push command and, through the capture, tells
  // OnMemberPush which format that command carries.
  const bool forD12 = IsForD12Class();
  Zuz::Net::RegeditSCPushWithStoreSeq(
      this, forD12 ? "0x210_0xb7" : "0x210_0x4d",
      [this, forD12](const std::string& body, uint64_t storeSeq) { OnMemberPush(body, storeSeq, forD12); });
  Zuz::Net::RegeditSCPushWithStoreSeq(
      this, "0x210_0x6c", [this](const std::string& body, uint64_t storeSeq) { OnRemarkPush(body, storeSeq); });
}

void CMemberListAndRoleRightCoreController::OnEnterRoomComplete() {
  BaseLib::Base::PostDelayInMainThread(
      this, 0, [this] { FetchAllMemberList(); }, "first member page");
  if (!IsForD12Class()) {
    // The reply can arrive after the controller is destroyed, so the callback goes through a
    // QPointer instead of this.
    const QPointer self(this);
    ZuzProto::MemberList::FetchRoleRight(this, [self](int code, const std::string&, const std::string& body) {
      if (self) self->OnRoleRightReply(code, body);
    });
  }
  // The periodic refresh is for teachers and managers outside D12 classes. Only the configured
  // value "1" turns it off; with the debug key it runs every minute instead of every five.
  if (!IsForTeacherOrMgr() || IsForD12Class()) return;
  QString disabled;
  Zuz::CSC::GetCommonPairValue("DisableTimerFetchMembarList", disabled);
  if (disabled == "1") return;
  BaseLib::Base::SetTimerWithoutErase(this,
                                      BaseLib::Debug::IsDebugKeyExist_WithCache() ? kDeveloperRefreshMs : kRefreshMs,
                                      [this] { FetchAllMemberList(); });
}

// One pass of the loop, which asks a page every 3 s until the members held come close to the total count. A tick of
// the periodic timer starts a pass too, but never a second loop beside a running one.
void CMemberListAndRoleRightCoreController::FetchAllMemberList() {
  const size_t held = m_members.size();
  const int total = m_totalCount;
  // Above 600 held members the pass ends without scheduling another, whatever the total count
  // says.
  if (held > kMostFetched) {
    ZUZ_INFO("MemberList Too Large to fetch al");
    return;
  }
  const int n = static_cast<int>(held);
  // The first pass always goes on, even if pushes have already filled part of the table, because
  // the total is not known yet. After that, with a total of 200, 160 held members go on (160 + 40
  // is not above 200) and 161 stop. The exact match covers a class of one, which the first test
  // leaves out.
  if (m_fetchPasses > 0 && ((n >= 2 && n + kCloseEnough > total) || (total >= 1 && n == total))) return;
  if (!IsForD12Class()) {
    const QPointer self(this);
    ZuzProto::MemberList::FetchMemberListByPage(this, m_fetchPasses == 0 ? kFirstPage : kNextPage, true, m_pagingParam,
                                                kPageSize,
                                                [self](int code, const std::string& cmd, const std::string& body) {
                                                  if (self) self->OnMemberPage(code, cmd, body, false, false);
                                                });
  }
  // Counted in D12 classes too, where nothing was sent, so the stop test above applies from the
  // second pass on.
  ++m_fetchPasses;
  // The D12 student app makes no loop. Elsewhere a set flag means that a next pass is already
  // waiting, and this one must not add another.
  if (Zuz::Core::IsAppForD12Student() || m_fetchScheduled) return;
  m_fetchScheduled = true;
  BaseLib::Base::PostDelayInMainThread(
      this, kPassIntervalMs,
      [this] {
        // The flag must be cleared before the call: left set, the next pass would return at the
        // check above and the loop would end after one step.
        m_fetchScheduled = false;
        FetchAllMemberList();
      },
      "next member page");
}

// Shared by the controller's own requests and the replies overheard from the web side. The generic
// lambda handles both protocols, so a change to it affects each of them.
void CMemberListAndRoleRightCoreController::OnMemberPage(int code, const std::string& cmd, const std::string& body,
                                                         bool fromWeb, bool forD12) {
  const QString action = fromWeb ? "Web请求成员数据" : "获取成员列表";
  const std::optional<unsigned> expected = fromWeb ? std::nullopt : std::optional<unsigned>(kPageSubCommand);
  const auto apply = [&](auto& reply) {
    if (!Zuz::Debug::CheckReply(action, reply, code, cmd, body, expected)) return;
    // Needed for web replies, for which CheckReply gets no expected sub-command; a reply of
    // another kind must not be read as a member page.
    if (reply.uint32_sub_cmd() != kPageSubCommand) return;
    const auto& members = reply.msg_subcmd0x1_rsp_memberpage();
    if (!IsForD12Class()) UpdateTotalCount(static_cast<int>(members.uint32_totalcount()));
    // The server's paging value is kept and handed back with the next request. The one starting
    // value from OnInitController therefore lasts only until the first accepted page.
    m_pagingParam = members.bytes_param();
    for (const auto& entry : members.rpt_msg_role_info()) {
      Zuz::MemberInfo info = MemberOf(entry);
      AddOrRefreshInfo(info);
    }
    // Applied after the ordinary list, so for a member in both lists the special entry is the one
    // that stays in the table.
    for (const auto& entry : members.rpt_msg_special_role_info()) {
      Zuz::MemberInfo info = MemberOf(entry);
      AddOrRefreshInfo(info);
    }
  };
  if (forD12) {
    d12page::RspBody reply;
    apply(reply);
  } else {
    page::RspBody reply;
    apply(reply);
  }
}

void CMemberListAndRoleRightCoreController::UpdateTotalCount(int count) {
  // Stored before the early return: the fetch loop's stop test needs each new count, not only one
  // that crosses 200.
  m_totalCount = count;
  const bool below = count < 200;
  if (below == m_below200) return;
  m_below200 = below;
  // The teacher's toolbar holds the roll-call button; it comes with the teacher's toolbar.
}

// Asks a small page only for the total in it; the entries are not added to the table and
// m_pagingParam is left alone, so a running fetch loop keeps its place. Students are refused, and
// their callback is not called.
void CMemberListAndRoleRightCoreController::RequestMemberListTotalCountAsync(
    CZuzFunction<void(unsigned int)> callback) {
  if (!ZUZ_CHECK_AS(AssertCheck, !IsForStudent(), "!IsForStudent()")) return;
  const QPointer self(this);
  ZuzProto::MemberList::FetchMemberListByPage(
      this, kFirstPage, true, m_pagingParam, kCountPageSize,
      [self, callback](int code, const std::string& cmd, const std::string& body) {
        if (!self || !callback.IsCallable()) return;
        d12page::RspBody reply;
        // A failed reply still answers the caller, with the last count known.
        if (!Zuz::Debug::CheckReply("获取成员列表", reply, code, cmd, body, kPageSubCommand)) {
          return callback(static_cast<unsigned>(self->m_totalCount));
        }
        if (reply.uint32_sub_cmd() != kPageSubCommand) return;
        // The new count is stored first, so a callback that calls GetTotalMemberCount sees the
        // same number as its argument.
        self->UpdateTotalCount(static_cast<int>(reply.msg_subcmd0x1_rsp_memberpage().uint32_totalcount()));
        callback(static_cast<unsigned>(self->m_totalCount));
      });
}
