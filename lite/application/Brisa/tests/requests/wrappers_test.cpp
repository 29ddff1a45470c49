/*
 * Calls protocol wrappers with fixed arguments and compares the request that goes out with a
 * recorded line of text. ROW turns a call into both its source text and a lambda; Check runs the
 * lambda, takes the newest recorded command and has Decoded make its body readable through protoc.
 * The result must occur in wrappers.txt. Two tests repeat the same rows, for an ordinary and for a
 * D12 classroom, and all rows of a test share the one classroom that CheckAll opens first.
 */
#include <google/protobuf/descriptor.h>
#include <regex>
#include <sstream>

#include "lite/application/Brisa/protowraper/classroomproto.h"
#include "lite/application/Brisa/protowraper/members/discipline.h"
#include "lite/application/Brisa/protowraper/members/member_list.h"
#include "lite/application/Brisa/protowraper/members/permissions.h"
#include "lite/application/Brisa/protowraper/members/student_tags.h"
#include "lite/application/Brisa/protowraper/room_authorisation.h"
#include "lite/application/Brisa/protowraper/services/account.h"
#include "lite/application/Brisa/protowraper/services/courses.h"
#include "lite/application/Brisa/protowraper/services/dev_test.h"
#include "lite/application/Brisa/protowraper/services/pushes.h"
#include "lite/application/Brisa/protowraper/teaching/answer_sheet.h"
#include "lite/application/Brisa/protowraper/teaching/hands_up.h"
#include "lite/application/Brisa/protowraper/teaching/live_signaling.h"
#include "lite/application/Brisa/protowraper/teaching/red_packet.h"
#include "lite/application/Brisa/protowraper/teaching/sign_in.h"
#include "lite/application/Brisa/protowraper/teaching/study_group.h"
#include "lite/application/Brisa/protowraper/teaching/vote.h"
#include "lite/application/Brisa/tests/client/client_test.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace {

using namespace ZuzProto;
using test_support::ReadFile;
using test_support::SourcePath;

// Scans the command table for the row whose first column equals the command and returns its fourth
// column, the full protobuf type name. Rows are split at whitespace, so no column may contain a
// space.
std::string RequestTypeOf(const std::string& command) {
  // The one command that the command table lacks.
  if (command == "0x6ff_0x507") return "quillon.im.cs.cmd0x6ff.subcmd0x507.ReqBody";
  std::istringstream rows(ReadFile(SourcePath("lite/application/Brisa/tests/protocol/commands.txt")));
  for (std::string line; std::getline(rows, line);) {
    std::string name, kind, edition, type;
    std::istringstream(line) >> name >> kind >> edition >> type;
    if (name == command) return type;
  }
  // Throwing ends the running test with the command's name, so an unlisted command never reaches
  // Decoded as an empty type.
  throw std::runtime_error("unknown command " + command);
}

// The request as protoc reads it, on one line and without the values that change from run to run.
std::string Decoded(const service::Call& call) {
  // Static, so the pattern is compiled once and not for every row. It has no word boundary in
  // front, so a field whose name merely ends in nonce is masked as well.
  static const std::regex kChanging(R"(((?:nonce|trace_id|server_timestamp|uint64_timestamp): )\S+)");
  static const std::regex kSpace(R"(\s+)");
  const std::string type = RequestTypeOf(call.command);
  // The generated pool knows only messages compiled into this program, so a type named in the
  // table must also be linked in here, or there is no descriptor to ask for its file.
  const std::string file =
      google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(type)->file()->name();
  const std::string folder = SourcePath("lite/application/eduproto/proto");
  const std::string text = test_support::OutputOf(
      {"protoc", "-I" + folder, "--decode=" + type, std::filesystem::path(file).filename()}, {.input = call.body});
  // A body printed as "nonce: 81", a line break and "cid: 900" becomes "nonce: * cid: 900 " after
  // the command. The line break that ends protoc's output turns into a space too, so rows with
  // fields have one before the ";".
  return std::regex_replace(std::regex_replace(call.command + ' ' + text, kChanging, "$1*"), kSpace, " ");
}

// GoogleTest builds a fresh fixture for each test, so the expected text is read again each time
// and c is null until CheckAll opens the classroom.
class Wrappers : public ClientTest {
 protected:
  // Without the time check, which runs by itself once an earlier test has started the web container.
  std::vector<service::Call> Sent() const {
    std::vector<service::Call> calls = commands_.Calls();
    std::erase_if(calls, [](const service::Call& call) { return call.command.starts_with("Ntp"); });
    return calls;
  }

  // Each wrapper's line in wrappers.txt is "<kind> <call> -> <command> <request>;", or has nothing before the ";".
  void Check(const std::string& call, const std::function<void()>& send) {
    // This count tells a silent wrapper from one that sent something. Without it, the last request
    // of the previous row would be decoded again under the new name.
    const size_t before = Sent().size();
    send();
    // A request recorded only after the second reading would be lost to this row or counted for
    // the next one, so Settle has to come in between.
    Settle();
    const auto calls = Sent();
    // Cutting at the first parenthesis drops the arguments: "EndVote(c, 1, traced)" is looked up
    // as "ordinary EndVote ->". When a wrapper sends several requests, only the last one is
    // compared.
    const std::string line = kind_ + ' ' + call.substr(0, call.find('(')) + " -> " +
                             (calls.size() > before ? Decoded(calls.back()) : "") + ";\n";
    // The search covers the whole text, so the order of the lines in wrappers.txt does not matter.
    // A mismatch does not stop the rows after it.
    EXPECT_TRUE(expected_.find(line) != expected_.npos) << "unexpected: " << line;
  }

  // The kind is the first word of each row, which lets both tests share one wrappers.txt. All four
  // groups use the same controller, so whatever an earlier call leaves in it is still there for
  // the later ones.
  void CheckAll(const std::string& kind, CZuzContext::ContextType type) {
    kind_ = kind;
    c = OpenClassRoom(type | CZuzContext::kTeacherOrMgr, 900);
    // Has to be a reference, or the ids would be written to a copy. The values 900 to 903 all
    // differ, so a request filled from the wrong id decodes to another line and fails.
    auto& info = c->GetZuzContext()->GetMiutableContextExtInfoStruct();
    info.nVideoRoomID = 901;
    info.nSubTermID = 902;
    info.nLessonID = 903;
    LiveSignaling::SetIniSeqNumIfFirstFetch(100);
    CheckClassRoom();
    CheckTeaching();
    CheckMembers();
    CheckServices();
  }

  void CheckClassRoom();
  void CheckTeaching();
  void CheckMembers();
  void CheckServices();

  ClassController* c = nullptr;
  const Reply cb = _ProtCallbackNull_;
  const TracedReply traced = [](auto&&...) {};

 private:
  const std::string expected_ = ReadFile(SourcePath("lite/application/Brisa/tests/requests/wrappers.txt"));
  std::string kind_;
};

// The # operator keeps the call as it is spelled here, which is where the row's name comes from.
// Check runs the lambda before it returns, so locals such as page can be captured by reference.
#define ROW(...) Check(#__VA_ARGS__, [&] { __VA_ARGS__; })

void Wrappers::CheckClassRoom() {
  using namespace ClassRoomProto;
  ROW(SendClassBeginProto(c, 1, cb));
  ROW(SendClassEndProto(c, 1, cb, 2));
  ROW(SendTeacherHearBeat(c, 1, cb));
  ROW(SendTeacherTabSwitched(c, 1, cb));
  ROW(SendAskIfSelfCanBeginClass(c, 1, 2, cb));
  ROW(SendEnterClassRoom(c, 1, cb));
  ROW(SendClassRoomHearBeat(c, 0, cb));
  ROW(SendLeaveClassRoom(c, cb));
  ROW(SendLeaveClassRoomRaw(c, 1));
  ROW(SendZuzClassRoomHeartBeat(c, 1, "a", cb));
  ROW(RequestClassRoomLiveAuthToken(c, "a", cb));
  ROW(RequestClassRoomLiveRoomInfo(c, "a", cb));
  ROW(RequestVideoRoomSignAndRestarAppIfModeNotMatch(
      c, 1, [](auto&&...) {}, 2));
  ROW(RequestVideoRoomLiveDetails(
      c, 1, false, [](auto&&...) {}, 2));
}

void Wrappers::CheckTeaching() {
  using namespace AnswerSheetProto;
  using namespace AttendSignInProto;
  using namespace HandsUpProto;
  using namespace LiveSignaling;
  using namespace RedPacketFetchProto;
  using namespace StudyGroupLiveRoomSvrProto;
  using namespace VoteProto;
  // Five different numbers, so two fields swapped by a wrapper would show in the decoded text.
  const ZuzSignalingClsInfo page{11, 12, 13, 14, 15};
  ROW(GetConfig(c, cb));
  ROW(GetCurrentAnswerSheet(c, cb));
  ROW(StartAnswer(c, 1, 2, 3, -1, 5, cb));
  ROW(EndAnswer(c, 1, cb));
  // The values run downwards, so the recorded line also shows whether the wrapper keeps the given
  // order or sorts it.
  ROW(CommitAnswer(c, 1, {3, 2}, cb));
  ROW(GetAnswerResult(c, 1, cb));
  ROW(RequestExam(c, cb));
  ROW(GetSignInInfo(c, cb));
  ROW(StartSignIn(c, 1, 2, 3, traced));
  ROW(GetSignInInfoForFerlin(c, false, cb));
  ROW(SignIn(c, cb));
  ROW(GetSignInInfoForZuzStu(c, cb));
  ROW(AttendSignInForD12StudentProto::GetSignInfo(c, cb));
  // The qualifier stays in the row's name, so this line is distinct from the one for the plain
  // SignIn above.
  ROW(AttendSignInForD12StudentProto::SignIn(c, traced));
  ROW(BeginVote(c, 1, 2, 3, true, 5, false, 7, "a", traced));
  ROW(EndVote(c, 1, traced));
  ROW(CloseVote(c, 1, traced));
  ROW(FetchResult(c, 1, 2, cb));
  ROW(FetchRankingInfo(c, 1, 2, 3, cb));
  ROW(FetchState(c, 1, cb));
  ROW(CommitVoteData(c, 1, 2u, traced));
  ROW(FetchRedPacketState(c, 1, cb));
  ROW(FetchRedPacketRanking(c, 1, 2, 3, 4, cb));
  ROW(FetchRedPacketMarquee(c, 1, 2, 3, 4, cb));
  ROW(FetchRedPacketGrabInfo(c, 1, 2, traced));
  ROW(OpenPPT(c, page, "a", cb));
  ROW(ClosePPT(c, page, cb));
  ROW(SyncPPTState(c, page, 4, 2, 0, 5, 6, 7, cb));
  ROW(PenMarkOperation(c, page, 1, {{2, 3, 4}}, 5, 6, cb));
  ROW(PenEraserOperation(c, page, {2, 1}, cb));
  ROW(SetPPTPageImage(c, page, "a", cb));
  ROW(UpdateCursorPos(c, page, {1, 2}, cb));
  ROW(FetchLiveClassRoomState(c, 1, cb));
  ROW(FetchHandsList(c, cb));
  ROW(HandsUpProto::Answer(c, 1, cb));
  ROW(FinishAnswer(c, 1, cb));
  ROW(CancelAnswer(c, 1, cb));
  ROW(CancelAllAnswer(c, 1, cb));
  ROW(ChangeHandsStatus(c, 2, "a", "b", 3, 4, 5, "c", 6, true, 7, 8, cb));
  ROW(TeacherCallStudentAnswer(c, 2, "a", 3, 4, 5, "b", 6, true, true, 7, 8, cb));
  ROW(StudentAnswerCall(c, false, 2, cb));
  ROW(EnterGroupLiveRoom(c, 1, 2, cb));
  ROW(GetLessonGroupLiveRoomList(c, 1, 2, 3, 4, cb));
  ROW(GetGroupLiveRoomUserList(c, 1, 2, 3, cb));
  ROW(SwitchGroupLiveRoom(c, 1, 2, 3, cb));
  ROW(SetStudentUpstreamForbidState(c, 1, 2, 3, 4, 0, cb));
  ROW(GetPkExamInfo(c, 1, 2, 3, 4, cb));
  ROW(GetGroupScoreInfo(c, 1, 2, 3, 4, 5, 6, 7, cb));
  ROW(GetOnlinePkInfo(c, 1, 2, 3, 4, cb));
  ROW(GetUserOnlineListByIds(c, 1, {3, 2}, cb));
}

void Wrappers::CheckMembers() {
  using namespace DisciplineManagement;
  using namespace MemberList;
  using namespace PermissionSettingProto;
  using namespace StudentTagProto;
  ROW(AddMemberToBlackList(c, 1, 2, cb));
  ROW(RemoveFromBlackList(c, 1, 2, cb));
  ROW(FetchBlackList(c, 1, 2, cb));
  ROW(KickMember(c, 1, cb));
  ROW(TerminalControl::FetchTerminalStatus(c, cb));
  ROW(TerminalControl::TerminalKick(c, 2, cb));
  ROW(FetchMemberListByPage(c, ZuzMemberListPageOp{3}, true, "", 250, cb));
  ROW(FetchMemberSearchList(c, "a", cb));
  ROW(FetchRoleRight(c, cb));
  ROW(FetchSubTermInfoForD12(c, cb));
  ROW(FetchCurrentSubTermMemberCountForD12(c, [](auto&&...) {}));
  ROW(RoleRightProto::FetchRoleRightConfig(c, cb));
  ROW(MemberSetRoleProto::FetchMemberRoleIDList(c, cb));
  ROW(MemberSetRoleProto::SetMemberRole(c, 1, 2));
  ROW(ForbidSendMessage(c, 1, cb));
  ROW(ForbidSendCustomPic(c, 7, 1, cb));
  ROW(ForbidSendFlower(c, 0, cb));
  ROW(SetSpeechFrequency(c, 7, 1, 30, cb));
  ROW(SetWaitTimeToSpeak(c, 30, cb));
  ROW(SetOnlyFillInPhoneMemberAllowed(c, 1, cb));
  ROW(FetchForbidSendMessage(c, cb));
  ROW(FetchForbidSendCustomPic(c, cb));
  ROW(FetchForbidSendFlower(c, cb));
  ROW(FetchSpeechFrequency(c, cb));
  ROW(FetchBanSpeakLimitTime(c, cb));
  ROW(FetchOnlyFillInPhoneMemberAllowed(c, cb));
  ROW(SetSpeakModeProto::SetSpeakMode(c, 3, cb));
  ROW(SetSpeakModeProto::FetchSpeakMode(c, cb));
  ROW(FetchStudentTag(c, cb));
  ROW(SetStudentTag(c, 1, 2, cb));
  ROW(FetchStudentTagByUin(1, 2, c, cb));
  ROW(SetStudentMultiTag(1, 0, {}, c, cb));
  ROW(UserClassInfoProto::SetStudentRemark(c, 1, "a", cb));
}

void Wrappers::CheckServices() {
  using namespace CourseNoticeProto;
  // Three namespaces in this group have a FetchCourseInfo, and only the qualifier in the row's
  // name keeps their lines apart.
  ROW(CourseInfoProto::FetchCourseInfo(c, cb));
  ROW(CourseListProto::FetchCourseList(c, 2, cb));
  ROW(CourseListProto::FetchCourseInfo(c, {7, 12}, cb));
  ROW(FetchJoinableGroupInfo(c, cb));
  ROW(FetchCourseNotice(c, cb));
  ROW(SendCourseNotice(c, "a", 0, "", cb));
  ROW(FetchCourseSubNotice(c, cb));
  ROW(CourseCommentProto::GetAuthResult(c, 5, cb));
  ROW(CourseCommentProto::GetURL(c, 5, cb));
  ROW(ClassGoD12CourseSvrProto::FetchCourseInfo(c, 1, cb));
  ROW(ClassD12CommonTeacherCheckProto::FetchTeacherInfo(c, 1, cb));
  ROW(ClassMsgLogic::AckPush(c, 5, cb));
  ROW(ClassMsgLogic::FetchLostPush(c, cb));
  ROW(ClassD12ChannelReadSvrProto::AckPush(c, 5, cb));
  ROW(ClassD12ChannelReadSvrProto::FetchLostPush(c, 5, 8, cb));
  ROW(CommonCCChannel::Send(c, 11, 1, "a"));
  ROW(CommonCCChannel::SendToSSOPush(c, CommonCCChannel::kUploadLogRequest, {2, 1}, "a", true));
  ROW(Http::SendRequest(c, "a", "b", cb));
  ROW(UserAuth::FetchSKey(c, "a", cb));
  ROW(CheckNewUserProto::CheckNewUser(c, cb));
  ROW(AudioFileUpload::GetAudioFileUploadSignatureV2(c, 5, cb));
  ROW(DevTest::SendTextMsg(c, 1, "a", 2, 3, 4, -1, "", "b"));
  ROW(DevTest::FetchPicMsgUrl(c, "a", cb));
  ROW(DevTest::SendFlower(c, 7, 8, "a", "b", 9, "c", cb));
}

TEST_F(Wrappers, InAnOrdinaryClassroom) { CheckAll("ordinary", CZuzContext::kCourse); }

// A wrapper that sends nothing in one kind of classroom still needs its line for that kind, ending
// in "-> ;".
TEST_F(Wrappers, InAD12Classroom) { CheckAll("d12", CZuzContext::kD12); }

}  // namespace
