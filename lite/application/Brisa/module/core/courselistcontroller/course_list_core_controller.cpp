#include <QDataStream>

#include "lite/application/Brisa/interfaces/course_list.h"
#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/module/core/json_reply.h"
#include "lite/application/Brisa/protowraper/services/courses.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/eduproto/proto/Cmd0x504.pb.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "lite/framework/edubase/edugrackleadaptor/convert.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

using CourseInfo = ICourseListCoreController::CourseInfo;
using platform::JsonGet;
using quillon::im::cs::subcmd0x504::RspBody;

constexpr unsigned kListSubCommand = 1;
constexpr unsigned kInfoSubCommand = 2;
constexpr int kOwnCoursesFolder = 3;
constexpr int kWatermarkUndecided = -1;
constexpr char kHistoryKey[] = "CourseHistory";
constexpr auto kHistoryFormat = QDataStream::Qt_5_13;

bool IsTaught(const CourseInfo& course) { return course.folder_id == 3 || course.folder_id == 4; }
bool IsAttended(const CourseInfo& course) {
  return course.folder_id == 1 || course.folder_id == 2 || course.folder_id == 5;
}

void TakeText(const Json::Value& json, const char* key, QString& field) {
  if (const auto text = JsonGet<std::string>(json, key)) field = QString::fromStdString(*text);
}

// Members that are absent leave their fields as they are.
void Update(CourseInfo& info, const Json::Value& json) {
  TakeText(json, "details_link", info.details_link);
  TakeText(json, "name", info.name);
  TakeText(json, "prompt", info.prompt);
  info.folder_id = platform::JsonInt(json, "folder_id", info.folder_id);
  info.rank = platform::JsonInt(json, "rank", info.rank);
  info.start_time = JsonGet<unsigned>(json, "start_time").value_or(info.start_time);

  const QLatin1String parameter("course_id=");
  const int position = info.details_link.indexOf(parameter);
  if (!ZUZ_ASSERT(position >= 0)) return;
  Util::Convert::StringToDWordW(info.details_link.mid(position + parameter.size()), info.course_short_old_ID);
}

class CCourseListCoreController final : public CCoreControllerBase, public ICourseListCoreController {
 public:
  void OnInitController() override { Listen(&CCourseListCoreController::OnParloLogin); }

  void FetchCourseListInc() override {
    m_bFetchingList = true;
    ZuzProto::CourseListProto::FetchCourseList(this, static_cast<int>(m_nSeq),
                                               std::bind_front(&CCourseListCoreController::OnCourseListRsp, this));
  }
  bool IsFetchingList() override { return m_bFetchingList; }
  const CourseInfo* GetCourseInfo(unsigned termId) override;

  void GetCourseList(QVector<CourseInfo>& courses) override {
    courses = Select([](const CourseInfo&) { return true; });
  }
  void GetMyTeachingCourseList(QVector<CourseInfo>& courses) override { courses = Select(IsTaught); }
  void GetMyAttentCourseList(QVector<CourseInfo>& courses) override { courses = Select(IsAttended); }

  void AddResentCourseHistory(unsigned termId, const QString& name) override;
  void GetResentCourseHistory(CourseHistory& history) override;
  int GetDisableWatermarkStatus() override { return m_nDisableWatermarkStatus; }

 private:
  bool HasCourseService() const { return !IsForD12Class() && !Zuz::Core::IsAppSubTypeForLite(); }
  void OnParloLogin(const IJorumCoreController::Evt_LogIn& event) {
    if (event.nResult == 0 && HasCourseService()) FetchCourseListInc();
  }
  void OnCourseListRsp(int code, const std::string& cmd, const std::string& body);
  void OnCourseInfoRsp(int code, const std::string& cmd, const std::string& body);
  void MergeFolder(const Json::Value& folder);
  CourseInfo* EntryFor(const Json::Value& course);
  QVector<CourseInfo> Select(bool (*wanted)(const CourseInfo&)) const;

  unsigned m_nSeq = 0;
  std::map<unsigned, CourseInfo> m_mapCourseInfo;  // Entries are never removed: callers keep pointers to them.
  bool m_bFetchingList = false;
  int m_nDisableWatermarkStatus = kWatermarkUndecided;
};

const CourseInfo* CCourseListCoreController::GetCourseInfo(unsigned termId) {
  if (const auto known = m_mapCourseInfo.find(termId); known != m_mapCourseInfo.end()) return &known->second;
  if (HasCourseService()) {
    ZuzProto::CourseListProto::FetchCourseInfo(this, {termId},
                                               std::bind_front(&CCourseListCoreController::OnCourseInfoRsp, this));
  }
  return nullptr;
}

QVector<CourseInfo> CCourseListCoreController::Select(bool (*wanted)(const CourseInfo&)) const {
  QVector<CourseInfo> courses;
  for (const auto& [id, course] : m_mapCourseInfo) {
    if (wanted(course)) courses << course;
  }
  return courses;
}

void CCourseListCoreController::OnCourseListRsp(int code, const std::string& cmd, const std::string& body) {
  m_bFetchingList = false;
  RspBody reply;
  if (!Zuz::Debug::CheckReply("获取课程列表", reply, code, cmd, body, kListSubCommand)) return;
  const auto& list = reply.msg_subcmd0x1_rsp_all();
  if (m_nDisableWatermarkStatus == kWatermarkUndecided && !BaseLib::Debug::IsDebugKeyExist_WithCache())
    m_nDisableWatermarkStatus = list.disable_watermark() == 1;

  const auto root = platform::ParseJson(list.str_all());
  if (!ZUZ_ASSERT(root)) return ZUZ_LOG("CT", "OnCourseListRsp::json parse falied!");
  const Json::Value& folders = platform::JsonMember(*root, "folders");
  if (!ZUZ_ASSERT(folders.isArray())) return;

  // Only now, or the next incremental reply would leave out the courses of this one.
  m_nSeq = list.uint32_seq();
  for (const Json::Value& folder : folders) MergeFolder(folder);
  FireEvent(Evt_CourseInfoUpdate());
}

void CCourseListCoreController::MergeFolder(const Json::Value& folder) {
  const Json::Value& courses = Zuz::JsonReply::List(folder, "list");
  if (!courses.empty() && platform::JsonInt(folder, "folder_id") == kOwnCoursesFolder)
    BaseLib::Base::SetIntConfig("UinHaveRightToBeginClass", 1, true);

  for (const Json::Value& course : courses) {
    CourseInfo* entry = EntryFor(course);
    if (!entry) continue;
    // The list gives whole records, except for these.
    CourseInfo info{
        .course_id = entry->course_id, .course_short_old_ID = entry->course_short_old_ID, .rank = entry->rank};
    Update(info, course);
    ZUZ_CHECK(info.course_short_old_ID);
    *entry = std::move(info);
  }
}

void CCourseListCoreController::OnCourseInfoRsp(int code, const std::string& cmd, const std::string& body) {
  RspBody reply;
  if (!Zuz::Debug::CheckReply("获取课程信息", reply, code, cmd, body, kInfoSubCommand)) return;
  for (const std::string& text : reply.msg_subcmd0x2_rsp_courseinfo().rpt_str_info()) {
    const auto course = platform::ParseJson(text);
    if (!ZUZ_ASSERT(course)) continue;
    if (CourseInfo* entry = EntryFor(*course)) Update(*entry, *course);
  }
}

// Null for a course without an id.
CourseInfo* CCourseListCoreController::EntryFor(const Json::Value& course) {
  unsigned id = 0;
  if (!ZUZ_CHECK(Util::Convert::StringToDWordA(platform::JsonString(course, "course_id"), id) && id != 0))
    return nullptr;
  return &m_mapCourseInfo.try_emplace(id, CourseInfo{.course_id = id}).first->second;
}

void CCourseListCoreController::AddResentCourseHistory(unsigned termId, const QString& name) {
  CourseHistory history;
  GetResentCourseHistory(history);
  history.erase(
      std::remove_if(history.begin(), history.end(), [=](const auto& entry) { return entry.first == termId; }),
      history.end());
  history.prepend({termId, name});

  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  stream.setVersion(kHistoryFormat);
  stream << history;
  BaseLib::Base::SetConfig(kHistoryKey, QVariant(bytes), true);
}

void CCourseListCoreController::GetResentCourseHistory(CourseHistory& history) {
  QVariant stored;
  if (!BaseLib::Base::GetConfig(kHistoryKey, stored, true)) return;
  QDataStream stream(stored.toByteArray());
  stream.setVersion(kHistoryFormat);
  // Entry by entry: the toolkit's reader would reserve room for whatever count a damaged record states.
  history.clear();
  quint32 count = 0;
  stream >> count;
  for (CourseHistory::value_type entry; count > 0 && (stream >> entry).status() == QDataStream::Ok; --count)
    history << entry;
}

ZUZ_REGISTER_CORE_CONTROLLER(CCourseListCoreController, ICourseListCoreController);

}  // namespace
