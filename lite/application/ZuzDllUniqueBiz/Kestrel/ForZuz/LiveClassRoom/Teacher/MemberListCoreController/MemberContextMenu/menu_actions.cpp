// What each item of a member's menu does.

#include <QCoreApplication>
#include <QUrl>

#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/hands_up.h"
#include "lite/application/Brisa/protowraper/members/member_list.h"
#include "lite/application/Brisa/protowraper/members/student_tags.h"
#include "lite/application/Brisa/protowraper/teaching/hands_up.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/misc/temp_chat.h"
#include "lite/application/Brisa/util/misc/text.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/MemberListCoreController/MemberContextMenu/member_context_menu_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/MemberListCoreController/MemberContextMenu/stage.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/chat_area.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/permission_setting.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/application/eduproto/proto/Cmd0x3a0.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3be.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3c5.pb.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

using Box = CZuzMsgBoxWidget;
constexpr QSize kRemarkDialogSize{323, 150};
// Each of these goes to CheckReply together with one reply type: 6 with cmd0x3a0, 1 with cmd0x3c5
// and 2 with cmd0x3be.
constexpr unsigned kCallSubCommand = 6;
constexpr unsigned kRemarkSubCommand = 1;
constexpr unsigned kLabelSubCommand = 2;

// Free functions have no class tr(), so the context is spelled out. It has to match the one the
// translations are filed under, and the menu-building code uses the same one.
QString Tr(const char* text) { return QCoreApplication::translate("CMemberContextMenuCoreController", text); }

// A free function that touches no controller, so a reply that comes after the menu's controller
// has gone needs no guard.
void OnCallStudentRsp(int code, const std::string& cmd, const std::string& body) {
  quillon::im::cs::cmd0x3a0::RspBody reply;
  Zuz::Debug::CheckReply(Tr("老师点名"), reply, code, cmd, body, kCallSubCommand);
}

// Only success brings up a toast here; on failure this callback does nothing.
void OnAddMemberToBlackListResult(bool succeeded) {
  if (succeeded) Zuz::UIUtil::ShowToast(Tr("加入免费课禁言黑名单成功，该学员将无法在本机构的所有免费课程发言"));
}

void OnRemoveMemberFromBlackListResult(bool succeeded) {
  if (succeeded) Zuz::UIUtil::ShowToast(Tr("移出机构禁言黑名单成功"));
}

// Blocks in a modal box while events go on being handled, so the controller, its target and other
// controllers may change or vanish before it returns. Callers must guard themselves and look up
// again what they use afterwards. Any result but OK counts as a refusal.
bool Confirmed(QWidget* parent, const QString& text) {
  return Zuz::UIUtil::ShowMsgBoxDoModel_UnSafe(parent, text, Tr("提示"),
                                               Box::ZuzMsgBox_MB_OKCANCEL | Box::ZuzMsgBox_MB_ICONINFORMATION) ==
         Box::ZuzMsgBox_IDOK;
}

}  // namespace

QWidget* CMemberContextMenuCoreController::DialogParent(const Target& target) const {
  // The parent is a weak pointer; once it is gone the dialog opens without a parent window.
  return target.parent ? target.parent->GetZuzRootWindow() : nullptr;
}

// The first value is optional because 0 is a real value: a missing one leaves slot 1 unset, while
// 0 is reported.
void CMemberContextMenuCoreController::SubmitReport(const QString& operation, std::optional<qint64> firstValue) {
  Zuz::DataReport::CReport report(operation);
  if (firstValue) report.Val(1, *firstValue);
  report.Submit(this);
}

// Picks the handler by the action's object name, which CreateMenuItemAction set. Exact names come
// first, then name prefixes, and whatever is left but carries data goes to the chat page as a
// script callback. A new built-in item therefore needs its branch above the generic one.
void CMemberContextMenuCoreController::OnMemberMenuItemClicked(QAction* action) {
  if (!ZUZ_CHECK_AS(AssertCheck, action && m_target.uin > 0, "pAction && u64Uin > 0")) return;
  // A copy: a modal box below lets another menu replace the stored target before the choice is carried out.
  const Target target = m_target;
  const QString name = action->objectName();
  const QString data = action->data().toString();
  const quint64 self = Zuz::Core::GetSelfTinyID();
  // Reported as 0 when the temporary chat runs over a Pellor account and 1 otherwise.
  const qint64 pellorSlot = target.chatToPellor ? 0 : 1;

  if (name == "LookOverInfo") {
    // fuin is the viewer and uin the member whose profile opens.
    Zuz::Misc::RunQuillonCmd(
        QString("quillon://ContactInfo/?subCmd=ViewInfo&fuin=%1&uin=%2").arg(self).arg(target.uin));
    SubmitReport("open_zoqprofile_click");
  } else if (name == "SendMessage") {
    SubmitReport("send_zoq_click", pellorSlot);
    Zuz::Misc::StartPCZoqTempChatSession(this, target.uin, self);
  } else if (name == "SendPrivateMessage") {
    // The data is the page's own saleSendPMCallback, stored on the item when the menu was built.
    if (auto* chat = TryFindController<IUIWebChatAreaController>();
        ZUZ_CHECK_AS(AssertCheck, chat, "IUIWebChatAreaController"))
      chat->SendPrivateMessage(data, target.uin);
    SubmitReport("send_message_click");
  } else if (name == "BanSpeak") {
    if (auto* permissions = TryFindController<IPermissionSettingCoreController>();
        ZUZ_CHECK_AS(AssertCheck, permissions, "IPermissionSettingCoreController"))
      permissions->ChangeUserBanSpeakStatus(target.uin);
    SubmitReport("ban_chat_click");
  } else if (name == "checkMember") {
    const QString text = QString::fromUtf8("tinyid/uin:%1\n终端:%2\nUID类型%3")
                             .arg(target.uin)
                             .arg(Zuz::Misc::GetLoginTypeDec(static_cast<Zuz::LoginType>(target.loginType)))
                             .arg(target.uidType);
    // Shown without waiting, so unlike the confirmations nothing has to be checked again
    // afterwards.
    Zuz::UIUtil::ShowMsgBoxAsync(DialogParent(target), text, Tr("学员信息"), Box::ZuzMsgBox_MB_OK);
  } else if (name == "SyncStuNoteName") {
    EditRemark(target);
  } else if (name == "VideoCallStudent" || name == "AudioCallStudent") {
    CallStudent(target.uin, name == "VideoCallStudent", target.nickName, target.role, target.sex, target.firstLabel,
                target.remark, target.uidType);
  } else if (name == "AddToBlackList") {
    AddToBlackList(target);
  } else if (name == "RemoveFromBlackList") {
    auto* permissions = TryFindController<IPermissionSettingCoreController>();
    if (ZUZ_CHECK_AS(AssertCheck, target.parent && permissions, "parent && IPermissionSettingCoreController"))
      permissions->ChangeUserBlackListStatus(target.uin, OnRemoveMemberFromBlackListResult);
  } else if (name == "KickUserFromFreeClass") {
    Kick(target);
  } else if (name == "ViewStuDetails") {
    if (auto* chat = TryFindController<IUIWebChatAreaController>();
        ZUZ_CHECK_AS(AssertCheck, chat, "IUIWebChatAreaController"))
      chat->ViewStudentDetails(data);
    SubmitReport("open_eduprofile_click");
  } else if (name == "VideoPickUser" || name == "AudioPickUser") {
    const bool video = name == "VideoPickUser";
    InviteToSpeak(target, video);
    SubmitReport(video ? "click_member_video-call" : "click_member_voice-call");
  } else if (name == "Zuz_Cancel_Student_Tag") {
    // 0 stands for no label, the same value the target's firstLabel takes for a member without
    // labels.
    SetStudentLabel(target, 0);
  } else if (name == "Zuz_LookOver_Student_Tag") {
    // The page address travels as the u1 parameter of another address, so it is percent-encoded; a
    // bare # would end the query and lose the tab.
    const QString page = Zuz::CourseSiteUrl("/agencyManage.html#tab=showStudentTag");
    Zuz::Misc::OpenUrl("https://" + Zuz::Hosts::MessengerLoginHost() + "/jump?clientuin=$UIN$&clientkey=$KEY$&u1=" +
                       QString::fromLatin1(QUrl::toPercentEncoding(page)));
  } else if (name.startsWith("SetStudentTag_")) {
    // The data must be a decimal label number: toUInt gives 0 for anything else, and 0 is what
    // cancelling a label sends.
    SetStudentLabel(target, data.toUInt());
  } else if (name.startsWith("SetStudentRole_")) {
    if (target.parent) ZuzProto::MemberSetRoleProto::SetMemberRole(target.parent, target.uin, data.toUInt());
  } else if (name.startsWith("SetSutdentTagContainer")) {
    // The label picker's own action, triggered to close the menu.
  } else if (!data.isEmpty()) {
    // The page's custom items end here. Their data names the script function, and the object name,
    // which is the item's id, is its single argument.
    if (auto* chat = TryFindController<IUIWebChatAreaController>();
        ZUZ_CHECK_AS(AssertCheck, chat, "IUIWebChatAreaController"))
      chat->CallChatWebJs(data, {name});
  } else {
    ZUZ_LOG("MemberMenu", "menu item:{}, 没有对应的处理", name);
    ZUZ_REPORT(AssertCheck, "menu item without handler");
  }
}

// Asks for a new remark, starting from the one the member had when the menu opened, and sends it
// only if the dialog was accepted.
void CMemberContextMenuCoreController::EditRemark(const Target& target) {
  const auto [remark, accepted] = Zuz::UIUtil::ShowTextInputDialog(
      DialogParent(target), Tr("修改备注姓名"), Tr("请输入备注姓名"), target.remark, kRemarkDialogSize);
  if (accepted) {
    // The reply comes later, perhaps after this controller is destroyed; the weak pointer then
    // drops it.
    ZuzProto::UserClassInfoProto::SetStudentRemark(
        this, target.uin, remark, [guard = QPointer(this)](int code, const std::string& cmd, const std::string& body) {
          if (guard) guard->OnSetRemarkResponse(code, cmd, body);
        });
  }
  // Counts the click on the item, so it is sent after a cancelled dialog too.
  SubmitReport("edit_nickname_click");
}

// The check converts to true on success; otherwise its own text becomes the toast, so the teacher
// sees the reason.
void CMemberContextMenuCoreController::OnSetRemarkResponse(int code, const std::string& error,
                                                           const std::string& body) {
  quillon::im::cs::cmd0x3c5::RspBody reply;
  const auto check = Zuz::Debug::CheckReply(Tr("设置备注名"), reply, code, error, body, kRemarkSubCommand);
  Zuz::UIUtil::ShowToast(check ? Tr("设置备注名成功！") : check.text);
}

void CMemberContextMenuCoreController::AddToBlackList(const Target& target) {
  auto* permissions = TryFindController<IPermissionSettingCoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, permissions, "IPermissionSettingCoreController")) return;
  // The confirmation runs its own event loop, in which the class can be closed and this controller
  // destroyed. After that no member may be touched, not even for the report.
  const QPointer guard(this);
  const bool confirmed = Confirmed(DialogParent(target), Tr("是否确认让此学生在机构所有免费课禁言？"));
  if (!guard) return;
  // The change toggles; adding a member that meanwhile went onto the list would take them off it.
  permissions = TryFindController<IPermissionSettingCoreController>();
  if (confirmed && permissions && !permissions->IsUserInBlackList(target.uin))
    permissions->ChangeUserBlackListStatus(target.uin, OnAddMemberToBlackListResult);
  // Sent whether or not the teacher confirmed.
  SubmitReport("toastban_enlist_click", target.chatToPellor ? 0 : 1);
}

// Follows the same order as AddToBlackList: check, ask, make sure this controller still exists,
// then look the permissions up again. The wording depends on the application type, since the two
// texts describe different ways back into the class.
void CMemberContextMenuCoreController::Kick(const Target& target) {
  auto* permissions = TryFindController<IPermissionSettingCoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, permissions, "IPermissionSettingCoreController")) return;
  const QPointer guard(this);
  const bool confirmed = Confirmed(
      DialogParent(target), Zuz::Core::IsAppSubTypeForLite()
                                ? Tr("踢出后学生无法进入教室，在教室右上角点击系统菜单-拉黑名单进行恢复，确定要踢出？")
                                : Tr("踢出房间后对方将在一周内无法再次进入课堂，确定要踢出？"));
  if (!guard) return;
  // The pointer from before the box may be stale by now, hence the second lookup.
  permissions = TryFindController<IPermissionSettingCoreController>();
  if (confirmed && permissions) permissions->KickUser(target.uin);
  SubmitReport("out_click");
}

// The invitation takes a list, here of one student, with the uin as decimal text. The video flag
// goes in twice: as the student's camera state and as the kind of call.
void CMemberContextMenuCoreController::InviteToSpeak(const Target& target, bool video) {
  auto* handsUp = TryFindController<IHandsUpV2CoreController>();
  IHandsUpV2CoreController::stuHandupDetials student;
  student.uin = QString::number(target.uin);
  student.cameraOpen = video;
  if (ZUZ_CHECK_AS(AssertCheck, handsUp, "IHandsUpV2CoreController"))
    handsUp->TeacherInviteUserHandsUp({student}, video, {});
}

// The request belongs to the window controller the menu was opened from, so nothing is sent once
// that is gone. Label 0 removes the label.
void CMemberContextMenuCoreController::SetStudentLabel(const Target& target, unsigned label) {
  if (!target.parent) return;
  // Parent and callback are captured by value, because m_target may describe another member by the
  // time the reply arrives. Both pointers are weak and are looked at only then.
  ZuzProto::StudentTagProto::SetStudentTag(
      target.parent, target.uin, label,
      [guard = QPointer(this), parent = target.parent, callback = target.setLabelCallback](
          int code, const std::string& cmd, const std::string& body) {
        if (guard) guard->OnSetStudentTagRsp(parent, callback, code, cmd, body);
      });
}

void CMemberContextMenuCoreController::OnSetStudentTagRsp(CUIClassControllerBase* parent,
                                                          const QString& setLabelCallback, int code,
                                                          const std::string& error, const std::string& body) {
  quillon::im::cs::cmd0x3be::RspBody reply;
  // A failed reply, or a parent that closed in the meantime, ends here and the page is not told.
  if (!Zuz::Debug::CheckReply(Tr("设置学生标签"), reply, code, error, body, kLabelSubCommand) || !parent) return;
  // The page gets the student and label that the server confirms in its reply, not those that were
  // asked for.
  const auto& set = reply.msg_subcmd0x2_rsp_set_stutab();
  if (auto* chat = parent->TryFindController<IUIWebChatAreaController>())
    chat->CallChatWebJs(setLabelCallback,
                        {QString::number(set.uint64_stu_uin()), QString::number(set.uint32_tab_id())});
}

// Starts a roll call for one student. It needs the current stage, whose session id and sequence
// number go into the request; without a stage nothing is sent.
void CMemberContextMenuCoreController::CallStudent(unsigned long long uin, bool video, const QString& nickName,
                                                   int role, int sex, int label, const QString& remark, int uidType) {
  const std::optional<Zuz::Stage::State> stage = Zuz::Stage::Of(*this, uin);
  if (!ZUZ_CHECK_AS(AssertCheck, stage, "IUIHandsUpController")) return;
  // The window is found through its interface, while the request wants a controller base as its
  // owner, so this casts across from one to the other.
  auto* owner = dynamic_cast<CCoreClassControllerBase*>(TryFindController<IUIClassRoomWindowController>());
  ZuzProto::HandsUpProto::TeacherCallStudentAnswer(owner, uin, nickName, role, sex, label, remark, uidType, true, video,
                                                   stage->sessionId, stage->seq, OnCallStudentRsp);
}
