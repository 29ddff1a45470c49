// The developer window's test actions: load tests of the class-message service, the member-page fetch, stress on the
// main thread, the classroom restart loop, monitor reports and pages, and a class in the messenger.

#include <QDateTime>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <thread>

#include "lite/application/Brisa/module/DeveloperWnd/developer_controller.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/environment.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/misc/temp_chat.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/net/cs_request.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/eduproto/proto/Cmd0x510.pb.h"
#include "lite/application/eduproto/proto/zuz_class_msg.pb.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/system/settings.h"

namespace {

namespace messages = quillon::zuz_class_msg;
namespace members = quillon::im::cs::subcmd0x510;

constexpr int kLoadTickMs = 5;
constexpr int kAcksPerTick = 20;
constexpr int kChecksPerTick = 10;
constexpr unsigned kMemberSubCommand = 1;
constexpr uint32_t kNextPage = 3;
constexpr uint32_t kMembersPerPage = 400;
constexpr int kStutterCycles = 2000;
constexpr int kLargestBlock = 5'000'000;
constexpr int kLongestNap = 500;
constexpr int kFreezeMs = 40'000;
constexpr int kRestartEveryMs = 7000;
constexpr int kMonitorPageSeconds = 1800;
constexpr Zuz::DataReport::MonitorID kMonitorIds[] = {
    Zuz::DataReport::MonitorID(2809119), Zuz::DataReport::MonitorID(2809120), Zuz::DataReport::MonitorID(2809121),
    Zuz::DataReport::MonitorID(2809122), Zuz::DataReport::MonitorID(2810343), Zuz::DataReport::MonitorID(2810360),
    Zuz::DataReport::MonitorID(2810453), Zuz::DataReport::MonitorID(2831315), Zuz::DataReport::MonitorID(2831317),
    Zuz::DataReport::MonitorID(2831318), Zuz::DataReport::MonitorID(2831363), Zuz::DataReport::MonitorID(2831366)};
// The message box's buttons and answers.
constexpr int kYesNoCancel = 0x20;
constexpr int kYes = 0x800000;
constexpr int kNo = 0x1000000;

// The remaining stutter cycles; main thread only.
int s_stuckCount = 0;

void StuckMainTheadFun() {
  void* mainBlock = std::malloc(size_t(std::rand() % kLargestBlock));
  BaseLib::Base::PostDelayInMainThread(nullptr, 10, [mainBlock] {
    std::free(mainBlock);
    if (s_stuckCount > 0) {
      --s_stuckCount;
      QThread::msleep(ulong(std::rand() % kLongestNap));
      StuckMainTheadFun();
    } else {
      Zuz::UIUtil::ShowToast("模拟卡顿结束");
    }
  });
  void* poolBlock = std::malloc(size_t(std::rand() % kLargestBlock));
  const int nap = std::rand() % kLongestNap;
  BaseLib::Base::PostDelayInSubThread(nullptr, 10, [poolBlock, nap] {
    std::free(poolBlock);
    std::this_thread::sleep_for(std::chrono::milliseconds(nap));
  });
}

}  // namespace

void CUIDeveloperController::ToggleLoadTest(const char* buttonName, const char* runningText, const char* stoppedText,
                                            QTimer*& timer, uint64_t& counter, uint64_t& startTick, const char* report,
                                            void (CUIDeveloperController::*send)(const QString&)) {
  QPointer<QAbstractButton> button;
  GetElementByNameFromHost(buttonName, button);
  if (timer) {
    BaseLib::Base::EraseTimer(timer);
    if (button) button->setText(stoppedText);
    const uint64_t elapsed = Util::Time::GetTickCount64() - startTick;
    if (elapsed != 0)
      Zuz::UIUtil::ShowToast(zuzSprintfSafeFmt(fmt::runtime(report), counter * 1000 / elapsed, elapsed, counter));
    return;
  }
  counter = 1;
  if (button) button->setText(runningText);
  startTick = Util::Time::GetTickCount64();
  const QString target = QString::number(m_termId);
  BaseLib::Base::SetTimer(this, timer, kLoadTickMs, [this, send, target] { (this->*send)(target); });
}

void CUIDeveloperController::OnAckMsgTestBtnClick() {
  ToggleLoadTest("AckMsgTest", "StopAckTest", "AckMsgTest", m_ackTimer, m_ackCount, m_ackStartTick,
                 "AckMsg测试频率是{}/s 耗时{}豪秒 ack了{}次", &CUIDeveloperController::DoSendAckMsgReq);
}

void CUIDeveloperController::DoSendAckMsgReq(const QString& target) {
  messages::AckMsgReq request;
  request.mutable_target()->set_biz_id(IsForD12Class() ? 2 : 1);
  request.mutable_target()->set_object_id(target.toStdString());
  for (int i = 0; i < kAcksPerTick; ++i) {
    const uint64_t storeSeq = m_ackCount++;
    request.set_store_seq(storeSeq);
    Zuz::Net::SendCSRequest(this, "ClassMsgLogic.AckMsg", &request,
                            [this, storeSeq](int code, const std::string& cmd, const std::string& body) {
                              OnAckMsgTestRsp(storeSeq, code, cmd, body);
                            });
  }
}

void CUIDeveloperController::OnAckMsgTestRsp(uint64_t storeSeq, int code, const std::string& cmd,
                                             const std::string& body) {
  messages::AckMsgRsp reply;
  Zuz::Debug::CheckReply(zuzSprintfSafeFmt("确认push(测试store_seq = {})", storeSeq), reply, code, cmd, body);
}

void CUIDeveloperController::OnCheckMsgTestBtnClick() {
  ToggleLoadTest("CheckMsgTest", "StopCheckTest", "CheckMsgTest", m_checkTimer, m_checkCount, m_checkStartTick,
                 "CheckUnAckMsg测试频率是{}/s 耗时{}豪秒 check了{}次", &CUIDeveloperController::DoSendCheckMsgReq);
}

void CUIDeveloperController::DoSendCheckMsgReq(const QString& target) {
  messages::CheckMsgReq request;
  request.mutable_target()->set_biz_id(IsForD12Class() ? 2 : 1);
  request.mutable_target()->set_object_id(target.toStdString());
  for (int i = 0; i < kChecksPerTick; ++i) {
    ++m_checkCount;
    Zuz::Net::SendCSRequest(
        this, "ClassMsgLogic.CheckUnAckMsg", &request,
        [this](int code, const std::string& cmd, const std::string& body) { OnCheckMsgTestRsp(code, cmd, body); });
  }
}

void CUIDeveloperController::OnCheckMsgTestRsp(int code, const std::string& cmd, const std::string& body) {
  messages::CheckMsgRsp reply;
  if (!Zuz::Debug::CheckReply("获取丢失的push(测试)", reply, code, cmd, body)) return;
  ZUZ_INFO("【Push Check测试】拉取到了{}条unack的push", reply.msg_list_size());
  if (reply.msg_list_size() == 0) return;
  QString text = zuzSprintfSafeFmt("Have {} lost message:", reply.msg_list_size());
  const uint32_t expected = IsForD12Class() ? 2 : 1;
  for (const messages::MsgDetail& entry : reply.msg_list()) {
    if (entry.has_target())
      ZUZ_CHECK_AS(AssertCheck, entry.target().biz_id() == expected,
                   "target.biz_id() == (static_cast<quint32>(IsForD12Class()) ? 2 : 1)");
    text += zuzSprintfSafeFmt("{} ", entry.store_seq());
  }
  Zuz::UIUtil::ShowToast(text);
}

void CUIDeveloperController::OnDevelopProtoBtnClick() {
  QPointer<QLineEdit> output;
  GetElementByNameFromHost("ProtoDebugOutput", output);
  if (output) output->clear();
  m_memberPage = 0;
  FetchMember(false);
}

void CUIDeveloperController::FetchMember(bool nextPage) {
  members::ReqBody request;
  request.set_uint32_sub_cmd(kMemberSubCommand);
  auto* page = request.mutable_msg_subcmd0x1_req_memberpage();
  page->set_str_course_abs_id(m_ptrTermID ? m_ptrTermID->text().toStdString() : std::string());
  page->set_uint32_page_operation(nextPage ? kNextPage : 0);
  page->set_uint32_need_special_user(1);
  page->set_uint32_per_page_count(kMembersPerPage);
  Zuz::Net::SendCSRequest(
      this, "0x6ff_0x510", &request,
      [this](int code, const std::string& cmd, const std::string& body) { OnFetchMemberList(code, cmd, body); });
}

void CUIDeveloperController::OnFetchMemberList(int code, const std::string& cmd, const std::string& body) {
  members::RspBody reply;
  const Zuz::Debug::ReplyCheck check =
      Zuz::Debug::CheckReply("获取成员列表", reply, code, cmd, body, kMemberSubCommand);
  if (!check) {
    if (check.result == Zuz::Debug::kProtoErrorCode) Zuz::UIUtil::ShowToast(check.text);
    return;
  }
  ++m_memberPage;
  const members::SubCmd0x1RspMemberPage& page = reply.msg_subcmd0x1_rsp_memberpage();
  // A reply without a page size would ask for pages without end.
  if (page.uint32_count_per_page() != 0 &&
      uint64_t(page.uint32_totalcount()) >= uint64_t(m_memberPage) * page.uint32_count_per_page())
    FetchMember(true);
  QPointer<QLineEdit> output;
  GetElementByNameFromHost("ProtoDebugOutput", output);
  if (!ZUZ_CHECK_AS(RequireCheck, output, "pProtoDebugOutput")) return;
  output->setText(output->text() + QString::fromStdString(reply.Utf8DebugString()));
}

void CUIDeveloperController::OnMainThreadStuckBtnClick() {
  s_stuckCount = kStutterCycles;
  Zuz::UIUtil::ShowToast("预计进入模拟卡顿 并且打乱内存申请");
  StuckMainTheadFun();
}

void CUIDeveloperController::OnNotSmoothBtnClick() {
  BaseLib::Base::PostDelayInMainThread(nullptr, 10, [] { QThread::msleep(kFreezeMs); });
}

// "崩溃": with the control key the main thread sleeps for hours, as a frozen client; without it the client crashes,
// so that the crash reporter can be tried.
void CUIDeveloperController::OnCrashAppBtnClick() {
  const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
  if (held.testFlag(Qt::ControlModifier)) {
    QThread::sleep(held.testFlag(Qt::ShiftModifier) ? 10000 : 30000);
    return;
  }
  ZUZ_LOG("develop", "OnCrashAppBtnClick");
  std::abort();
}

void CUIDeveloperController::OnRestartClassRoomLoopBtnClick() {
  BaseLib::Base::PostDelayInMainThread(this, kRestartEveryMs, [this] { OnRestartClassRoomLoopBtnClick(); });
  Zuz::Core::FrameworkPrivite::ReStartCurrentClassRoom();
}

void CUIDeveloperController::OnReportMonitorBtnClick() {
  for (int pass = 0; pass < 2; ++pass) {
    for (const Zuz::DataReport::MonitorID id : kMonitorIds)
      Zuz::DataReport::ReportUnexpectedAction(id, "TestAction", "测试！", this);
  }
}

void CUIDeveloperController::OnAVMonitorBtnClick() {
  using platform::system::SettingInt;
  const int64_t testAppId = SettingInt("test_sdk_appid", 1400000002);
  const int64_t appId = SettingInt("default_sdk_appid", 1400000001);
  const QString text =
      zuzSprintfSafeFmt("打开WAVO(PlimsollAPPID:{}[测试环境] | {}[正式环境])吗(YES) or PELLIX(NO)", testAppId, appId);
  Zuz::UIUtil::ShowMsgBoxAsync(
      GetHostControlRootWnd(), text, "请选择", kYesNoCancel,
      {this,
       [](CZuzMsgBoxWidget::ZuzMsgBoxID answer) {
         if (answer == kYes) {
           const std::string host = platform::system::SettingString("sdk_monitor_site", "monitor.quillon.test");
           Zuz::Misc::OpenUrl(QString::fromStdString("https://" + host + "/wavo/monitor"));
         } else if (answer == kNo) {
           const QDateTime now = QDateTime::currentDateTime();
           const QDateTime from = now.addSecs(-kMonitorPageSeconds);
           Zuz::Misc::OpenUrl(zuzSprintfSafeFmt(
               "https://{}/reportapp/#&sdkappid={}&userid={}&env={}&from={}%20{}&to={}%20{}", Zuz::Hosts::ReportHost(),
               Zuz::Core::Ver_GetParloAppid(), quint64(Zuz::Core::GetSelfTinyID()),
               Zuz::Core::IsClassRoomNewCloudType() ? "nimbo" : "", from.toString("yyyy-MM-dd"),
               from.toString("hh:mm:ss"), now.toString("yyyy-MM-dd"), now.toString("hh:mm:ss")));
         }
       }},
      true, {}, {}, {}, 0, 1'800'000);
}

void CUIDeveloperController::OnEnterZoqClassClick() {
  const QString text = m_ptrTermID ? m_ptrTermID->text() : QString();
  if (text.isEmpty()) return Zuz::UIUtil::ShowToast("错误：TermID 为空");
  BaseLib::Base::SetStringConfig("dev_term_id", text, false);
  const QString param = zuzSprintfSafeFmt(
      R"({{"ExtParam":{{"appId":"21","appParam":"{{\"CourseId\":}}"}},"bForZuz":1,"groupUin":{}}})", text);
  Zuz::Misc::RunQuillonCmd(
      zuzSprintfSafeFmt("quillon://VisitPublicGroup/?subCmd=VisitPublicGroup&param={}", param.toUtf8().toHex()));
}
