/*
 * Runs the button with which a teacher ends a class, and the follow-up that may open an analysis
 * page. Class state pushes decide whether the button is enabled: at once for the user who is
 * teaching, or after a delayed role check in a D12 class. A click first lets listeners cancel,
 * then ends the class and chains two web requests, where the first reply supplies the institution
 * id that is looked up in the second. A bad reply is logged and stops the chain. Destruction of
 * the context can end the class too, unless a flag was set beforehand.
 */
#include <json/json.h>
#include <QCoreApplication>
#include <QToolButton>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/member_list.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/notices.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/base/json.h"

namespace {

constexpr int kClickGuardMs = 5000;
constexpr int kTakeOverCheckMs = 1500;
constexpr int kRecheckMs = 2000;
constexpr int kTakeOverTipMs = 60000;
constexpr QSize kIconSize{24, 24};
constexpr int kFontPixels = 12;
constexpr QSize kAnalysisSize{855, 464};

QString Tr(const char* text) { return QCoreApplication::translate("CUIClassEndControllerForTeacher", text); }

}  // namespace

// The teacher's "下课": enabled while the class runs under this user, or, in a D12 class, for a teacher who may take
// it over. After the class ends, institutions on the server's list see the class's analysis.
class CUIClassEndControllerForTeacher : public CUIClassControllerBase, public IUIClassEndControllerForTeacher {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  // A restart also destroys the context, so the flag is set first to keep the class running
  // through it. Nothing in this class clears the flag again.
  void OnWillRestartClassRoom(unsigned) override { DoNotEndClassEndWhenExit(); }
  void DoNotEndClassEndWhenExit() override { m_doNotEndOnExit = true; }
  void OnContextWillDestory() override;

 private:
  void SetEnabled(bool on) {
    if (m_button) m_button->setEnabled(on);
  }
  void OnClassStatePush(const IUIClassRoomController::Evt_ClassStatePush& event);
  void DelayCheckSelfEnableSelfEndClassBtn();
  void OnEndClassBtnClick();
  void OnOwnInstitution(Zuz::Net::NetErrorInfo error, const QString& reply);
  void OnWhitelist(Zuz::Net::NetErrorInfo error, const QString& reply, quint64 institution);

  QPointer<QToolButton> m_button;
  bool m_doNotEndOnExit = false;
};

ZUZ_REGISTER_CONTROLLER(CUIClassEndControllerForTeacher, IUIClassEndControllerForTeacher);

void CUIClassEndControllerForTeacher::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  // The host itself has to be a QToolButton. If it is not, m_button stays null and no signal or
  // event is connected.
  m_button = qobject_cast<QToolButton*>(GetHostControl());
  if (!ZUZ_CHECK_AS(AssertCheck, m_button, "host tool button")) return;
  // Starts disabled, and stays so until a class state push or a successful begin request enables
  // it.
  m_button->setEnabled(false);
  m_button->setIcon(QIcon(":/res/pic/class_over.svg"));
  m_button->setIconSize(kIconSize);
  m_button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  m_button->setProperty("ForgroundColorWhenDisable", QColor(235, 235, 235, 120));
  Zuz::UIUtil::Font::SetFontPixelSize(m_button, kFontPixels);
  connect(m_button, &QToolButton::clicked, this, [this] { OnEndClassBtnClick(); });
  Listen<IUIClassRoomController::Evt_RequestBeginClassOK>([this] { SetEnabled(true); });
  Listen<IUIClassRoomController::Evt_RequestClassOverOK>([this] { SetEnabled(false); });
  Listen(&CUIClassEndControllerForTeacher::OnClassStatePush);
}

void CUIClassEndControllerForTeacher::OnClassStatePush(const IUIClassRoomController::Evt_ClassStatePush& event) {
  // Disabling first makes this the result for every case not handled below, such as a class that
  // has not begun or one run by somebody else.
  SetEnabled(false);
  if (event.uCurrentTeacherUin == Zuz::Core::GetSelfTinyID() && event.bClassBegin) return SetEnabled(true);
  if (IsForD12Class() && event.bClassBegin) {
    // The push does not carry this user's role, so the decision is left to a check 1.5 seconds
    // later.
    BaseLib::Base::PostDelayInMainThread(this, kTakeOverCheckMs, [this] { DelayCheckSelfEnableSelfEndClassBtn(); });
  }
}

void CUIClassEndControllerForTeacher::DelayCheckSelfEnableSelfEndClassBtn() {
  auto* classroom = TryFindController<IUIClassRoomController>();
  if (!ZUZ_CHECK_AS(AssertCheck, classroom, "IUIClassRoomController")) return;
  // Class and teacher may have changed during the delay, so both are tested again. This also ends
  // the rechecks below once the class is over or this user has become its teacher.
  if (!classroom->IsClassBegin() || classroom->GetTeacherUin() == Zuz::Core::GetSelfTinyID()) return;
  auto* members = TryFindController<IMemberListAndRoleRightCoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, members, "IMemberListAndRoleRightCoreController")) return;
  const Zuz::MemberInfo* self = members->GetMemberInfo(Zuz::Core::GetSelfTinyID());
  // The member's own record may not be there yet. The whole check is repeated every 2 seconds
  // until it is, starting again from the class state.
  if (!self) {
    BaseLib::Base::PostDelayInMainThread(this, kRecheckMs, [this] { DelayCheckSelfEnableSelfEndClassBtn(); });
    return;
  }
  // For any other role the button stays disabled, as the push left it.
  if (self->role != Zuz::RT_Teacher) return;
  SetEnabled(true);
  if (m_button) {
    Zuz::UIUtil::ShowBubbleTips(m_button,
                                Tr("%1正在上课，点\n击下课可将其踢下台后再上课。").arg(classroom->GetTeacherUin()),
                                kTakeOverTipMs, CShowBubbleTips::kRight, true, true);
  }
}

void CUIClassEndControllerForTeacher::OnEndClassBtnClick() {
  Zuz::UIUtil::DisableAndEnableFrame(this, m_button, kClickGuardMs, true);
  Evt_PreClassEnd before;
  // A listener has to set bCancel while FireEvent runs, because it is read right after. A
  // cancelled click neither ends the class nor sends a request.
  FireEvent(before);
  if (!before.bCancel) {
    auto* classroom = TryFindController<IUIClassRoomController>();
    if (ZUZ_CHECK_AS(AssertCheck, classroom, "IUIClassRoomController")) classroom->ClassEnd();
    ZUZ_INFO("检查是否有灰度数据回顾功能");
    // The reply may come after this controller is gone. The QPointer then reads null and the reply
    // is ignored; the second request is guarded in the same way.
    const QPointer self(this);
    Zuz::Net::CallWebCGI(
        this, Zuz::CourseSiteUrl("/cgi-bin/identity/info?"),
        [self](Zuz::Net::NetErrorInfo error, const QString& reply) {
          if (self) self->OnOwnInstitution(error, reply);
        },
        false, true);
  }
}

void CUIClassEndControllerForTeacher::OnOwnInstitution(Zuz::Net::NetErrorInfo error, const QString& reply) {
  if (error.errorCode != 0) return ZUZ_INFO("获取自身aid错误, error:{}, rsp:{}", error.errorCode, reply);
  const platform::Result<Json::Value> root = platform::ParseJsonObject(reply.toStdString());
  if (!root) return ZUZ_INFO("获取aid出错, {}", reply);
  const Json::Value& result = (*root)["result"];
  // A missing key gives a JSON null through the const operator[], so this test covers both an
  // absent and a mistyped result. It has to come before the next lookup, since jsoncpp does not
  // allow a key lookup on, say, a number.
  if (!result.isObject()) return ZUZ_INFO("获取aid出错, 没有result, rsp:{}", reply);
  // Tested before asUInt64, which fails on a value that does not fit. The number 12 passes; -1 and
  // the string "12" do not.
  if (!result["aid"].isUInt64()) return ZUZ_INFO("获取aid出错, 没有aid, rsp:{}", reply);
  const quint64 institution = result["aid"].asUInt64();
  ZUZ_INFO("【数据看版】开始判断当前机构是否在灰度名单");
  const QString url = "https://" + Zuz::Hosts::ConfigHost() + "/cgi-bin/tarn_client_liveAnalysis";
  const QPointer self(this);
  const bool sent = Zuz::Net::CallWebCGI(
      this, url,
      [self, institution](Zuz::Net::NetErrorInfo answer, const QString& list) {
        if (self) self->OnWhitelist(answer, list, institution);
      },
      false, true);
  if (!sent) ZUZ_INFO("CGI:{} 请求错误", url);
}

void CUIClassEndControllerForTeacher::OnWhitelist(Zuz::Net::NetErrorInfo error, const QString& reply,
                                                  quint64 institution) {
  if (error.errorCode != 0)
    return ZUZ_INFO("获取数据回顾白名单kesto配置出错, error:{}, rsp:{}", error.errorCode, reply);
  const platform::Result<Json::Value> root = platform::ParseJsonObject(reply.toStdString());
  if (!root) return ZUZ_INFO("获取数据回顾白名单kesto配置出错, {}", reply);
  const Json::Value& result = (*root)["result"];
  if (!result.isObject()) return ZUZ_INFO("获取数据回顾白名单kesto配置出错, 没有result, rsp:{}", reply);
  const Json::Value& institutions = result["aids"];
  if (!institutions.isArray()) return ZUZ_INFO("获取数据回顾白名单kesto配置出错, 没有aid, rsp:{}", reply);
  for (const Json::Value& entry : institutions) {
    // An odd entry is skipped and does not spoil the list. With id 9 and the list 7, "8", 9, the
    // first differs, the second is not a number and the third opens the page.
    if (!entry.isUInt64() || entry.asUInt64() != institution) continue;
    const unsigned cid = GetZuzContext()->GetExtData().value("cid").toUInt();
    const QString page = Zuz::CourseSiteUrl(
        QString("/teacher-client/liveFinishAnalysis.html?cid=%1&termId=%2").arg(cid).arg(GetTermID()));
    Zuz::Misc::ShowWebPageInClientWithId(this, "ZuzDataBoardWebWnd", page, Tr("直播已结束"), kAnalysisSize.width(),
                                         kAnalysisSize.height(), false, false, false, false, false, true);
    // Stops at the first match, so an id listed twice opens one page. Without a match the loop
    // simply ends and nothing is shown.
    return;
  }
}

void CUIClassEndControllerForTeacher::OnContextWillDestory() {
  auto* classroom = TryFindController<IUIClassRoomController>();
  if (!ZUZ_CHECK_AS(AssertCheck, classroom, "IUIClassRoomController")) return;
  // Ends the class only when this user is its teacher, so another member leaving does not stop it.
  if (classroom->IsSelfTeacher() && !m_doNotEndOnExit) classroom->ClassEnd();
}
