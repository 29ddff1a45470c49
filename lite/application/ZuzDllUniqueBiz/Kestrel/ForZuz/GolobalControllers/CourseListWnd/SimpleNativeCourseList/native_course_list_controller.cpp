#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/native_course_list.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/json_text.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/util/ui_service.h"

namespace {

constexpr QSize kRowSize(800, 80);
constexpr int kRepeatedClickMs = 3000;

unsigned NumberOf(const Json::Value& course, std::string_view key) {
  return platform::JsonGet<unsigned>(course, key).value_or(0);
}

QString TextOf(const Json::Value& course, std::string_view key) {
  return Zuz::JsonTextMember(course, key).value_or("0");
}

QVariantMap ClassData(const Json::Value& course) {
  return {{"class_name", TextOf(course, "course_name")},
          {"class_begin_time", NumberOf(course, "bgtime")},
          {"class_end_time", NumberOf(course, "endtime")},
          {"cid", NumberOf(course, "cid")},
          {"csid", NumberOf(course, "csid")},
          {"course_mode", static_cast<unsigned>(platform::JsonInt(course, "course_mode"))}};
}

}  // namespace

class CUISimpleNativeCourseListController : public CUIControllerBase, public IUISimpleNativeCourseListController {
 public:
  using CUIControllerBase::CUIControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    if (GetElementByNameFromHost("CourseListWidget", m_list)) ReloadCourseList();
  }

 private:
  void ReloadCourseList();
  void OnCourses(Zuz::Net::NetErrorInfo error, const QString& reply);
  void AddRow(const Json::Value& course);

  QPointer<QListWidget> m_list;
};

ZUZ_REGISTER_CONTROLLER(CUISimpleNativeCourseListController, IUISimpleNativeCourseListController);

void CUISimpleNativeCourseListController::ReloadCourseList() {
  Zuz::Net::CallWebCGI(this, Zuz::TutoringSiteUrl("/cgi-proxy/teacher/myCourse?end=18&preload=1&start=0"),
                       std::bind_front(&CUISimpleNativeCourseListController::OnCourses, this));
}

void CUISimpleNativeCourseListController::OnCourses(Zuz::Net::NetErrorInfo error, const QString& reply) {
  ZUZ_REQUIRE(m_list);
  if (error.errorCode != 0) return BaseLib::UIUtil::BaseShowToast("获取课程列表失败:" + reply);
  m_list->clear();
  const auto root = Zuz::ParseJsonText(reply);
  if (!root) return BaseLib::UIUtil::BaseShowToast("解析课程列表失败:" + reply);
  const Json::Value& courses = platform::JsonMember(platform::JsonMember(*root, "result"), "all_task");
  ZUZ_REQUIRE(courses.isArray());
  for (const Json::Value& course : courses) AddRow(course);
}

void CUISimpleNativeCourseListController::AddRow(const Json::Value& course) {
  auto* label = new QLabel(
      zuzSprintfSafeFmt(R"(<p style="color:#000; font-size:20px;">{}</p>  <p style="color:#777;">{}</p>)",
                        TextOf(course, "course_name").toHtmlEscaped(), TextOf(course, "remark").toHtmlEscaped()));
  label->setObjectName("CheckTemplateListItem");
  label->setAttribute(Qt::WA_TranslucentBackground);

  auto* button = new QPushButton("进入直播间");
  button->setFlat(NumberOf(course, "is_done") != 0);
  connect(button, &QPushButton::clicked, this, [this, button, course] {
    Zuz::UIUtil::DisableAndEnableFrame(this, button, kRepeatedClickMs, false);
    Zuz::Core::StartClassRoom(static_cast<int>(NumberOf(course, "term_id")), {}, Zuz::Core::kEnterAsServerSays,
                              ClassData(course));
  });

  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->addWidget(label);
  layout->addStretch();
  layout->addWidget(button);
  auto* item = new QListWidgetItem(m_list);
  item->setSizeHint(kRowSize);
  m_list->setItemWidget(item, row);
}
