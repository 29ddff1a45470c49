#include "lite/application/Brisa/interfaces/merged_lessons.h"
#include "lite/application/Brisa/module/core/json_reply.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/core_events.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

namespace JsonReply = Zuz::JsonReply;

constexpr int kPollIntervalMs = 5 * 60 * 1000;

// While the teacher is in a class, asks which other terms are taught in the same lesson.
class CMergedLessonsInfoCoreControllerForD12Teacher final : public CCoreControllerBase,
                                                            public IMergedLessonsInfoCoreControllerForD12Teacher {
 public:
  void OnInitController() override { Listen(&CMergedLessonsInfoCoreControllerForD12Teacher::OnEnterOrEndClassRoom); }
  bool IsNowMergedLesson(quint64 termId) override { return merged_ && merged_->contains(termId); }

 private:
  struct LessonInfo {
    bool operator==(const LessonInfo&) const = default;

    quint64 courseId = 0;
    quint64 lessonId = 0;
  };
  using LessonsByTerm = std::map<quint64, LessonInfo>;

  void OnEnterOrEndClassRoom(const Zuz::Core::Event::Evt_EnterOrEndClassRoom& event) {
    ++visit_;
    merged_.reset();
    BaseLib::Base::EraseTimer(poll_timer_);
    if (!event.entered) return;
    RequestMergedInfo(event.termId);
    BaseLib::Base::SetTimer(this, poll_timer_, kPollIntervalMs,
                            [this, term = event.termId] { RequestMergedInfo(term); });
  }

  void RequestMergedInfo(quint64 termId) {
    if (!Zuz::Core::IsAppForD12Teacher()) return;
    Json::Value filter;
    filter["teacher_uin"] = Json::UInt64(Zuz::Core::GetSelfTinyID());
    filter["term_id"] = Json::UInt64(termId);
    const QString form =
        "term_filter=" + QByteArray::fromStdString(platform::WriteJson(filter) + '\n').toPercentEncoding();
    const QString url = "https://" + Zuz::Hosts::TutoringSite() + "/cgi-proxy/lesson_merge/get_merge_lessons_by_termid";
    const auto onReply = [this, url, form, visit = visit_](const Zuz::Net::NetErrorInfo& error, const QString& reply) {
      ZUZ_INFO("url:{},postData:{},rsp:{}", url, form, reply);
      if (error.errorCode == 0 && visit == visit_) OnMergedInfo(JsonReply::Parse(reply));
    };
    Zuz::Net::CallWebCGIPostVersion(this, url, form, onReply);
  }

  // An answer that says "not merged" changes nothing: a merge lasts until the class ends.
  void OnMergedInfo(const Json::Value& reply) {
    const Json::Value& result = JsonReply::ResultOf(reply);
    if (platform::JsonInt(reply, "retcode") != 0 || platform::JsonInt(result, "is_merged_lesson") == 0) return;
    LessonsByTerm lessons;
    for (const Json::Value& lesson : JsonReply::List(result, "lesson_infos"))
      lessons[JsonReply::Id(lesson, "term_id")] = {JsonReply::Id(lesson, "course_id"),
                                                   JsonReply::Id(lesson, "lesson_id")};
    if (merged_ == lessons) return;
    merged_ = std::move(lessons);
    BaseLib::Base::PostDelayInMainThread(this, 0, [this] { Announce(); });
  }

  void Announce() {
    if (!merged_) return;
    Evt_OnMergedLessonsInfoUpdate event;
    for (const auto& [termId, lesson] : *merged_) event.termIds.push_back(termId);
    FireEvent(event);
  }

  int visit_ = 0;  // Counts entries and ends, so that a late reply is known.
  QTimer* poll_timer_ = nullptr;
  std::optional<LessonsByTerm> merged_;
};

ZUZ_REGISTER_CORE_CONTROLLER(CMergedLessonsInfoCoreControllerForD12Teacher,
                             IMergedLessonsInfoCoreControllerForD12Teacher);

}  // namespace
