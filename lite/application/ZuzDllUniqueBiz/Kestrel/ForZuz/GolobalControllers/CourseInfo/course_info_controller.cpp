/*
 * Fetches the course information of the current class and keeps it for callers that read it
 * synchronously, and fetches the current D12 lesson for callers that pass a callback. The two
 * caches are independent: m_state guards the course information, while a non-zero course id marks
 * the lesson as present. A synchronous reader gets false until a reply has been accepted, so it
 * has to ask again later. Both kinds of reply must pass CheckReply before they are stored.
 */
#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/protowraper/services/courses.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/net/cs_request.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/course_info.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x505.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x52a.pb.h"
#include "lite/application/eduproto/proto/d12_course_info.pb.h"
#include "lite/framework/edubase/edudebug/check.h"

namespace {

namespace ordinary = quillon::im::cs::cmd0x6ff::subcmd0x505;
namespace d12 = quillon::im::cs::cmd0x6ff::subcmd0x52a;
using CourseInfo = ICourseInfoController::tagZuzCourseInfo;

constexpr unsigned kCourseInfoSubCommand = 2;

// Sets the URL and the title alone; the other fields of info keep what they held.
void Fill(CourseInfo& info, const d12::SubCmd0x2RspCourseInfo& reply) {
  info.url = QString::fromStdString(reply.str_url());
  info.title = QString::fromStdString(reply.str_title());
}

void Fill(CourseInfo& info, const ordinary::SubCmd0x2RspCourseInfo& reply) {
  // The subcourse number counts as the current lesson when both numbers are set: chapter 2 with
  // subcourse 5 gives lesson 5, while chapter 0 falls back to uint32_curr_lesson.
  const bool hasChapters = reply.uint32_chapter_no() != 0 && reply.uint32_subcourse_no() != 0;
  // Assigning the whole struct leaves nothing of an earlier reply behind. Designated initializers
  // must keep the order in which the struct declares its fields.
  info = {.courseType = reply.uint32_coursetype(),
          .listenSeconds = reply.uint32_listen_sec(),
          .listenFlag = reply.uint32_listen_flag(),
          .teacherUin = reply.uint64_teacher_uin(),
          .organizationName = QString::fromStdString(reply.str_organization_name()),
          .courseName = QString::fromStdString(reply.str_course_name()),
          .url = QString::fromStdString(reply.str_url()),
          .payUrl = QString::fromStdString(reply.str_pay_url()),
          .detailUrl = QString::fromStdString(reply.str_detail_url()),
          .currentLesson = hasChapters ? reply.uint32_subcourse_no() : reply.uint32_curr_lesson(),
          .totalLessons = reply.uint32_total_lesson(),
          .agencyHallLogoUrl = QString::fromStdString(reply.str_agency_hall_logo_url()),
          .showType = reply.uint32_show_type(),
          .beginTime = reply.uint32_course_begin_ts(),
          .endTime = reply.uint32_course_end_ts(),
          .openVideoHandsUp = reply.uint32_open_video_handsup(),
          .chapterId = reply.uint32_chapter_id(),
          .chapterNumber = reply.uint32_chapter_no(),
          .chapterType = reply.uint32_chapter_type(),
          .subCourseId = reply.uint32_subcourse_id(),
          .subCourseNumber = reply.uint32_subcourse_no(),
          .updateTime = reply.uint32_update_ts(),
          .title = QString::fromStdString(reply.str_title()),
          .agencyUrl = QString::fromStdString(reply.str_agency_url())};
}

// The type of the course message inside RspBody picks the Fill overload. When the check fails,
// info stays untouched.
template <class RspBody>
bool ReadReply(CourseInfo& info, int code, const std::string& cmd, const std::string& body) {
  RspBody reply;
  if (!Zuz::Debug::CheckReply("获取课堂信息", reply, code, cmd, body, kCourseInfoSubCommand)) return false;
  Fill(info, reply.msg_subcmd0x2_rsp_courseinfo());
  return true;
}

}  // namespace

class CCourseInfoController : public ICourseInfoController, public CCoreClassControllerBase {
 public:
  void FetchCourseInfo() override {
    // Set before the request goes out, so that a reply can't be overwritten by it. During a
    // repeated fetch the earlier result is withheld from GetCurrentCourseInfo.
    m_state = State::kFetching;
    ZuzProto::CourseInfoProto::FetchCourseInfo(this,
                                               std::bind_front(&CCourseInfoController::OnFetchCourseInfoRsp, this));
  }

  bool GetCurrentCourseInfo(tagZuzCourseInfo& info) override {
    // A fetch already under way isn't started twice.
    if (m_state == State::kNotFetched) FetchCourseInfo();
    if (m_state == State::kValid) info = m_info;
    return m_state == State::kValid;
  }

  bool FetchOrGetCurrentLessonInfoForD12(CCoreControllerBase* asker, LessonCallback callback) override;

 private:
  // kNotFetched also follows a failed reply, so the next GetCurrentCourseInfo tries again.
  enum class State { kNotFetched, kFetching, kValid };

  void OnFetchCourseInfoRsp(int code, const std::string& cmd, const std::string& body) {
    const auto read = IsForD12Class() ? ReadReply<d12::RspBody> : ReadReply<ordinary::RspBody>;
    m_state = read(m_info, code, cmd, body) ? State::kValid : State::kNotFetched;
  }

  tagZuzCourseInfo m_info;
  d12_course_info::GetCourseLessonRsp m_lesson;
  State m_state = State::kNotFetched;
};

ZUZ_REGISTER_CORE_CONTROLLER(CCourseInfoController, ICourseInfoController);

bool CCourseInfoController::FetchOrGetCurrentLessonInfoForD12(CCoreControllerBase* asker, LessonCallback callback) {
  // On false the callback is never called.
  ZUZ_REQUIRE(asker && asker->IsForD12Class(), false);
  // With a cached lesson the callback runs before this method returns, so the caller must be ready
  // for it by then.
  if (m_lesson.course_id() != 0) {
    callback(Zuz::Debug::kProtoOk, m_lesson);
    return true;
  }

  const CZuzContext* context = asker->GetZuzContext();
  const unsigned lessonId = context->GetContextExtInfoStruct().nLessonID;
  ZUZ_REQUIRE(lessonId != 0, false);
  d12_course_info::GetCourseLessonReq request;
  // A missing or non-numeric "cid" converts to 0 and is left out of the request.
  if (const unsigned courseId = context->GetExtData().value("cid").toUInt()) request.set_cid(courseId);
  request.set_platform(Zuz::Core::GetCurrentLoginType());
  request.set_uint64_lesson_id(lessonId);

  const auto onReply = [self = QPointer(this), callback](int code, const std::string& cmd, const std::string& body) {
    // Once the controller is gone, the reply is dropped and the callback isn't called.
    if (!self) return;
    d12_course_info::GetCourseLessonRsp reply;
    const Zuz::Debug::ReplyCheck check = Zuz::Debug::CheckReply("获取Lesson", reply, code, cmd, body);
    if (check) self->m_lesson = reply;
    // After a failed check this passes the lesson cached so far, possibly an empty one, so the
    // callback must look at the result first.
    callback(check.result, self->m_lesson);
  };
  Zuz::Net::SendCSRequest(asker, "GetCourseLesson", &request, onReply);
  return true;
}
