/*
 * Runs votes in a D12 class: beginning, ending and closing them, committing answers, and fetching
 * results, rankings and state. They share one command and differ in the sub-command that Request
 * sets. ForVote or InRoom then fills the ids in the matching sub-message, and the function adds
 * the rest. Begin, end and close go through SendRecorded; the others use Send and leave no record.
 */
#include "lite/application/Brisa/protowraper/teaching/vote.h"

#include "lite/application/Brisa/protowraper/wrapper_support.h"
#include "lite/application/eduproto/proto/Cmd0x2000.pb.h"

namespace ZuzProto::VoteProto {
namespace {

using cs::cmd0x2000::ReqBody;
constexpr char kCmd[] = "0x2000";
// Each number is also in the name of its sub-message: kRanking is 8 and goes with msg_subcmd0x8.
enum SubCmd { kBegin = 1, kData = 2, kResult = 3, kEnd = 4, kClose = 5, kState = 7, kRanking = 8 };

// Sets the number only; the caller has to open the matching sub-message itself.
ReqBody Request(SubCmd subCmd) {
  ReqBody request;
  request.set_uint32_sub_cmd(subCmd);
  return request;
}

// Returns its argument to allow chaining. FetchState uses it directly because its request has no
// vote id.
auto* InRoom(auto* fields, const ClassController* pCT) {
  fields->set_uint32_term_id(pCT->GetTermID());
  fields->set_uint32_video_room_id(pCT->GetVideoRoomID());
  return fields;
}

auto* ForVote(auto* fields, const ClassController* pCT, unsigned voteId) {
  fields->set_uint32_vote_id(voteId);
  return InRoom(fields, pCT);
}

}  // namespace

void BeginVote(ClassController* pCT, unsigned voteId, unsigned voteTime, unsigned resultCount, bool multipleChoice,
               unsigned rightAnswer, bool isVoteTimeSet, int type, const QString& rightAnswerText,
               const TracedReply& cb) {
  ZUZ_REQUIRE(pCT->IsForD12Class());
  ReqBody request = Request(kBegin);
  auto* begin = ForVote(request.mutable_msg_subcmd0x1_req_vote_begin(), pCT, voteId);
  begin->set_uint32_vote_time(voteTime);
  begin->set_uint32_result_count(resultCount);
  // The field is a number, so the bool goes out as 0 or 1.
  begin->set_uint32_multi_option(multipleChoice);
  begin->set_uint32_right_answer(rightAnswer);
  // The time above is sent in either case; this flag tells whether it was set.
  begin->set_uint32_is_vote_time_set(isVoteTimeSet);
  begin->set_uint32_type(type);
  // The right answer travels both as a number and as UTF-8 text, whatever the type of the vote.
  begin->set_string_right_answer(rightAnswerText.toStdString());
  SendRecorded(pCT, kCmd, request, cb);
}

void EndVote(ClassController* pCT, unsigned voteId, const TracedReply& cb) {
  ZUZ_REQUIRE(pCT->IsForD12Class());
  ReqBody request = Request(kEnd);
  ForVote(request.mutable_msg_subcmd0x4_req_vote_end(), pCT, voteId);
  SendRecorded(pCT, kCmd, request, cb);
}

void CloseVote(ClassController* pCT, unsigned voteId, const TracedReply& cb) {
  ZUZ_REQUIRE(pCT->IsForD12Class());
  ReqBody request = Request(kClose);
  ForVote(request.mutable_msg_subcmd0x5_req_vote_close(), pCT, voteId);
  SendRecorded(pCT, kCmd, request, cb);
}

void FetchResult(ClassController* pCT, unsigned voteId, unsigned maxNum, const Reply& cb) {
  ZUZ_REQUIRE(pCT->IsForD12Class());
  ReqBody request = Request(kResult);
  auto* result = ForVote(request.mutable_msg_subcmd0x3_req_vote_result(), pCT, voteId);
  result->set_uint32_need_detail(1);
  result->set_uint32_vote_max_num(maxNum);
  Send(pCT, kCmd, request, cb);
}

void FetchRankingInfo(ClassController* pCT, unsigned voteId, unsigned firstRank, unsigned lastRank, const Reply& cb) {
  // A caller must not wait for the callback here: for vote 0 or outside D12 it never runs.
  if (voteId == 0 || !pCT->IsForD12Class()) return;
  ReqBody request = Request(kRanking);
  auto* ranking = ForVote(request.mutable_msg_subcmd0x8_req_vote_ranking(), pCT, voteId);
  ranking->set_uint32_ranking_begin(firstRank);
  ranking->set_uint32_ranking_end(lastRank);
  Send(pCT, kCmd, request, cb);
}

void FetchState(ClassController* pCT, unsigned maxNum, const Reply& cb) {
  ZUZ_REQUIRE(pCT->IsForD12Class());
  ReqBody request = Request(kState);
  InRoom(request.mutable_msg_subcmd0x7_req_get_vote_state(), pCT)->set_uint32_vote_max_num(maxNum);
  Send(pCT, kCmd, request, cb);
}

void CommitVoteData(ClassController* pCT, unsigned voteId, QVariant answer, const TracedReply& cb) {
  ZUZ_REQUIRE(pCT->IsForD12Class());
  ReqBody request = Request(kData);
  auto* data = ForVote(request.mutable_msg_subcmd0x2_req_vote_data(), pCT, voteId);
  // The lesson is read from the controller's context, not passed in, so the context must exist by
  // now.
  data->set_uint32_lesson_id(ClassInfo(pCT).nLessonID);
  // Tests the stored type, not whether the value is numeric: 3u goes as the number 3, but a signed
  // int 3 goes as the text "3".
  if (answer.type() == QVariant::UInt) {
    data->set_uint32_vote_result(answer.toUInt());
  } else {
    data->set_string_vote_result(answer.toString().toStdString());
  }
  Send(pCT, kCmd, request, cb);
}

}  // namespace ZuzProto::VoteProto
