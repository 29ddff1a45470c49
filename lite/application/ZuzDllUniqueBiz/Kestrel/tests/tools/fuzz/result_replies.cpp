// The first byte picks the reply that the rest is: even bytes the tally of "0x3e0" that a teacher's answer-sheet
// window fetches as its own sheet ends, odd ones the sign-in's state that a teacher's sign-in window fetches as the
// sign-in starts. Each input has windows of its own, which a push starts.

#include <QApplication>
#include <QPushButton>

#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/answer_sheet.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/attend_sign_in.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fuzz_servers.h"
#include "lite/application/eduproto/proto/Cmd0x3e0.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x84.pb.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "tests/support/qt/application.h"

namespace {

namespace cs = quillon::im::cs::cmd0x3e0;
namespace push = quillon::im::s2c::msgtype0x210::submsgtype0x84;

constexpr unsigned kTeacherTerm = 100500105;
constexpr quint64 kTeacher = 20001;
// The seeds' sign-in runs from this server time, which lies ahead of any test's clock.
constexpr unsigned kSeq = 2'000'000'000;
constexpr unsigned kSeconds = 60;
constexpr unsigned kAnswerSheet = 1;
constexpr unsigned kSign = 2;
constexpr unsigned kStart = 1;
constexpr unsigned kEndAnswer = 2;
constexpr unsigned kGetResult = 4;
constexpr unsigned kGetSignInfo = 3;

// Shared between the entry point, which sets both for each input, and Answer(), which hands out
// the bytes and raises the flag.
std::string reply_input;
bool fetched = false;

// Ends the sheet and starts the sign-in as a server would; the fetches get the input.
std::string Answer(const std::string& command, const std::string& body) {
  // Plays the server for "0x3e0". Another command or a body that does not parse gets an empty
  // answer.
  cs::ReqBody request;
  if (command != "0x3e0" || !request.ParseFromString(body)) return {};
  // A part that is absent from the request reads as a default message whose sub-command is 0,
  // which matches neither constant, so both parts can be tested without asking which one is set.
  const bool fetch = request.msg_subcmd0x1_req_answersheet().uint32_sub_cmd() == kGetResult ||
                     request.msg_subcmd0x2_req_sign().uint32_sub_cmd() == kGetSignInfo;
  if (fetch) {
    fetched = true;
    // The input stands for the entire reply body, so the result code and the sub-commands are open
    // to it too.
    return reply_input;
  }
  cs::RspBody reply;
  // Other requests succeed, with the sub-command echoed at both the outer and the inner level.
  reply.set_uint32_sub_cmd(request.uint32_sub_cmd());
  reply.set_int32_result(0);
  if (request.uint32_sub_cmd() == kAnswerSheet) {
    reply.mutable_msg_subcmd0x1_rsp_answersheet()->set_uint32_sub_cmd(
        request.msg_subcmd0x1_req_answersheet().uint32_sub_cmd());
  } else {
    reply.mutable_msg_subcmd0x2_rsp_sign()->set_uint32_sub_cmd(request.msg_subcmd0x2_req_sign().uint32_sub_cmd());
  }
  return reply.SerializeAsString();
}

// Builds a well-formed start push; the input has no part in it, so the windows reach their fetch
// the same way each time.
std::string StartPush(bool sheet) {
  push::MsgBody message;
  if (sheet) {
    message.set_uint32_sub_cmd(kAnswerSheet);
    auto& start = *message.mutable_msg_subcmd0x1_answersheet();
    start.set_uint32_sub_cmd(kStart);
    auto& fields = *start.mutable_msg_subcmd0x1_startanswer();
    fields.set_uint32_course_id(kTeacherTerm);
    fields.set_uint32_seq(kSeq);
    fields.set_uint32_options_count(4);
    fields.set_uint32_answer_time(kSeconds);
    fields.set_uint32_option_style(1);
    fields.set_uint32_start_time(kSeq);
    fields.set_uint64_uin(kTeacher);
  } else {
    message.set_uint32_sub_cmd(kSign);
    auto& start = *message.mutable_msg_subcmd0x2_signsheet();
    start.set_uint32_sub_cmd(kStart);
    auto& fields = *start.mutable_msg_subcmd0x1_startsign();
    fields.set_uint32_seq(kSeq);
    fields.set_uint64_teacher_uin(kTeacher);
    fields.set_uint32_total_num(2);
    fields.set_uint32_lastseconds(kSeconds);
    fields.set_uint32_tid(kTeacherTerm);
  }
  return message.SerializeAsString();
}

bool MakeClassroom() {
  CZuzContext* global = kestrel_fuzz::StartClientWithServers();
  // The same number goes into the push as its teacher, so the client sees its own user start the
  // sheet or the sign-in.
  Zuz::Core::SetSelfTinyID(kTeacher);
  kestrel_fuzz::Messaging::answer = Answer;
  auto* teacher = new CZuzContext(global, kTeacherTerm, CZuzContext::kCourse | CZuzContext::kTeacherOrMgr);
  ZuzContextMgr::Instance()->RegContext(kTeacherTerm, teacher);
  return true;
}

// deleteLater() only queues the deletion, so no window in the list dies while the loop still walks
// it.
void CloseWindows() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    const QString name = window->objectName();
    if (name.contains("AnswerSheetWnd") || name.contains("SignInWnd")) window->deleteLater();
  }
  test_support::ProcessEvents();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool made = MakeClassroom();
  (void)made;
  static uint64_t storeSeq = 0;
  if (size == 0) return 0;
  const bool sheet = data[0] % 2 == 0;
  // The picking byte is dropped: the bytes 02 08 choose the sheet and leave 08 as the reply, and a
  // lone byte leaves an empty reply.
  reply_input.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Cleared before the window is made, so that an earlier input's fetch cannot satisfy the wait
  // below.
  fetched = false;

  // The window must exist before the push that it is to take.
  Zuz::Core::CreateGFObjectInContext(
      kTeacherTerm, sheet ? IUIAnswerSheetWndController::xtml : IUIAttendSignInWndForFerlinController::xtml);
  auto* jorum = Zuz::Core::FindGlobalController<IJorumCoreController>();
  jorum->DispathPush("0x210_0x84", StartPush(sheet), ++storeSeq, {});
  if (sheet) {
    QPushButton* finish = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!finish) finish = window->findChild<QPushButton*>("btn_answerFinish ZuzSmallBtn");
    }
    if (!finish || !finish->isEnabled()) __builtin_trap();
    // The sheet fetches its tally only once it is ended, while the sign-in fetches without a
    // click.
    finish->click();
  }
  if (!test_support::WaitFor([] { return fetched; })) __builtin_trap();
  // The flag rises before the client has the reply in hand, so the events must run before the
  // windows are closed.
  test_support::ProcessEvents();
  CloseWindows();
  return 0;
}
