#pragma once

#include <QPointer>
#include <QTableWidget>
#include <vector>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"
#include "lite/application/eduproto/proto/Cmd0x3e0.pb.h"
#include "lite/application/eduproto/proto/common/qapp_package.pb.h"
#include "tests/service/requests/classes.h"
#include "tests/service/tools/answer_sheets.h"
#include "tests/service/tools/sign_ins.h"
#include "tests/support/home.h"

// A classroom window of the local service's course with its tools; what the other side of the class does is sent to
// the service as that side's client would send it.
class ToolsTest : public HandsTest {
 protected:
  // The window asked for the running sheet before the tools came into the service; a test that needs that answer
  // loads another window.
  explicit ToolsTest(quint64 uin = service::Directory::kTeacher) : HandsTest(uin) {
    service_.Use<service::SignIns>();
    auto lock = service_.Lock();
    present_ = service_.Use<service::Classes>().states[service::Directory::kTermId].present;
  }

  // The tools' windows outlive the context by a moment; the next test must not find them.
  ~ToolsTest() override {
    // A window's children go with it, so each is checked again before it is deleted.
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      const QString name = window->objectName();
      if (name == "ToolButtonsRow" || name.contains("AnswerSheetWnd") || name.contains("SignInWnd") ||
          name.startsWith("ClassBreakClock"))
        windows.emplace_back(window);
    }
    for (const QPointer<QWidget>& window : windows) delete window.data();
  }

  std::set<uint64_t> present_;

  // The teacher's tool buttons, until the toolbar holds them.
  QWidget& LoadToolButtons() {
    QWidget& row = Load(
        QString::fromStdString(
            test_support::SourcePath("lite/application/ZuzDllUniqueBiz/Kestrel/tests/tools/tool_buttons.ui").string()),
        service::Directory::kTermId);
    row.show();
    return row;
  }

  quillon::im::cs::cmd0x3e0::RspBody Send(uint64_t uin, const quillon::im::cs::cmd0x3e0::ReqBody& request) {
    codec::QAppRequest record;
    record.set_cmd("0x3e0");
    record.set_body(request.SerializeAsString());
    quillon::im::cs::cmd0x3e0::RspBody reply;
    reply.ParseFromString(commands_.Execute(uin, record).body);
    Settle();
    return reply;
  }

  // What a student's client sends to answer.
  int32_t Answer(uint64_t student, uint32_t seq, std::vector<uint32_t> options) {
    quillon::im::cs::cmd0x3e0::ReqBody request;
    request.set_uint32_sub_cmd(1);
    auto* sheet = request.mutable_msg_subcmd0x1_req_answersheet();
    sheet->set_uint32_sub_cmd(3);
    auto* answer = sheet->mutable_msg_subcmd0x3_req_studentanswer();
    answer->set_uint32_course_id(service::Directory::kTermId);
    answer->set_uint32_seq(seq);
    for (uint32_t option : options) answer->add_rpt_uint32_answers(option);
    return Send(student, request).int32_result();
  }

  // What the teacher's client sends to start or end a sheet.
  int32_t StartSheet(uint32_t seq, uint32_t options, uint32_t seconds, uint32_t style) {
    quillon::im::cs::cmd0x3e0::ReqBody request;
    request.set_uint32_sub_cmd(1);
    auto* sheet = request.mutable_msg_subcmd0x1_req_answersheet();
    sheet->set_uint32_sub_cmd(1);
    auto* start = sheet->mutable_msg_subcmd0x1_req_startanswer();
    start->set_uint32_course_id(service::Directory::kTermId);
    start->set_uint32_seq(seq);
    start->set_uint32_options_count(options);
    start->set_uint32_answer_time(seconds);
    start->set_uint32_option_style(style);
    start->set_uint32_start_time(seq);
    return Send(service::Directory::kTeacher, request).int32_result();
  }
  int32_t EndSheet(uint32_t seq) {
    quillon::im::cs::cmd0x3e0::ReqBody request;
    request.set_uint32_sub_cmd(1);
    auto* sheet = request.mutable_msg_subcmd0x1_req_answersheet();
    sheet->set_uint32_sub_cmd(2);
    sheet->mutable_msg_subcmd0x2_req_endanswer()->set_uint32_course_id(service::Directory::kTermId);
    sheet->mutable_msg_subcmd0x2_req_endanswer()->set_uint32_seq(seq);
    return Send(service::Directory::kTeacher, request).int32_result();
  }

  service::AnswerSheets::Sheet Sheet() {
    auto lock = service_.Lock();
    return service_.Use<service::AnswerSheets>().sheets[service::Directory::kTermId];
  }

  static QString Cell(QTableWidget& table, int row, int column) {
    const QTableWidgetItem* item = table.item(row, column);
    return item ? item->text() : QString();
  }
};
