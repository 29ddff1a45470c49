#include "lite/application/Brisa/protowraper/teaching/answer_sheet.h"

#include "lite/application/Brisa/protowraper/wrapper_support.h"
#include "lite/application/eduproto/proto/Cmd0x3e0.pb.h"
#include "lite/application/eduproto/proto/Cmd0x412.pb.h"

namespace ZuzProto::AnswerSheetProto {
namespace {

using Sheet = cs::cmd0x3e0::SubCmd0x1ReqAnswerSheet;
enum SubCmd { kStart = 1, kEnd = 2, kAnswer = 3, kResult = 4, kConfig = 5, kCurrent = 6 };

void SendSheet(ClassController* pCT, SubCmd subCmd, const Sheet& sheet, const Reply& cb) {
  if (!ZUZ_ASSERT(!pCT->IsForD12Class())) return;
  cs::cmd0x3e0::ReqBody request;
  request.set_uint32_sub_cmd(1);
  *request.mutable_msg_subcmd0x1_req_answersheet() = sheet;
  request.mutable_msg_subcmd0x1_req_answersheet()->set_uint32_sub_cmd(subCmd);
  Send(pCT, "0x3e0", request, cb);
}

auto* ForSheet(auto* fields, const ClassController* pCT, unsigned seq) {
  fields->set_uint32_course_id(pCT->GetTermID());
  fields->set_uint32_seq(seq);
  return fields;
}

}  // namespace

void GetConfig(ClassController* pCT, const Reply& cb) {
  Sheet sheet;
  sheet.mutable_msg_subcmd0x5_req_answersheetconfig()->set_uint32_course_id(pCT->GetTermID());
  SendSheet(pCT, kConfig, sheet, cb);
}

void GetCurrentAnswerSheet(ClassController* pCT, const Reply& cb) {
  Sheet sheet;
  sheet.mutable_msg_subcmd0x6_req_getcurrentanswersheet()->set_uint32_course_id(pCT->GetTermID());
  SendSheet(pCT, kCurrent, sheet, cb);
}

void StartAnswer(ClassController* pCT, unsigned startTime, unsigned answerTime, unsigned seq, int style,
                 unsigned optionsCount, const Reply& cb) {
  Sheet sheet;
  auto* start = ForSheet(sheet.mutable_msg_subcmd0x1_req_startanswer(), pCT, seq);
  start->set_uint32_options_count(optionsCount);
  start->set_uint32_answer_time(answerTime);
  start->set_uint32_option_style(style != 0 ? 2 : 1);
  start->set_uint32_start_time(startTime);
  SendSheet(pCT, kStart, sheet, cb);
}

void EndAnswer(ClassController* pCT, unsigned seq, const Reply& cb) {
  Sheet sheet;
  ForSheet(sheet.mutable_msg_subcmd0x2_req_endanswer(), pCT, seq);
  SendSheet(pCT, kEnd, sheet, cb);
}

void CommitAnswer(ClassController* pCT, unsigned seq, const std::vector<unsigned>& answers, const Reply& cb) {
  Sheet sheet;
  ForSheet(sheet.mutable_msg_subcmd0x3_req_studentanswer(), pCT, seq)
      ->mutable_rpt_uint32_answers()
      ->Add(answers.begin(), answers.end());
  SendSheet(pCT, kAnswer, sheet, cb);
}

void GetAnswerResult(ClassController* pCT, unsigned seq, const Reply& cb) {
  Sheet sheet;
  ForSheet(sheet.mutable_msg_subcmd0x4_req_getanswerresult(), pCT, seq);
  SendSheet(pCT, kResult, sheet, cb);
}

void RequestExam(ClassController* pCT, const Reply& cb) {
  if (!ZUZ_ASSERT(pCT->IsForD12Class())) return;
  cs::cmd0x412::GetOnlinePracticeReq request;
  auto* exam = request.mutable_req_exam();
  exam->set_uint32_termid(pCT->GetTermID());
  exam->set_uint32_oper(pCT->IsForStudent() ? 1 : 2);
  exam->set_uint32_video_room_id(pCT->GetVideoRoomID());
  Send(pCT, "GetOnlinePractice", request, cb);
}

}  // namespace ZuzProto::AnswerSheetProto
