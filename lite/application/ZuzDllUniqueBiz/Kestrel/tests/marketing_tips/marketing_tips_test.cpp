#include <QLabel>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/service/classroom/course_contacts.h"

namespace {

using test_support::WaitFor;

// The tips start once a process, when the teacher's toolbar has its tools: this program holds that one start.
class MarketingTipsTest : public HandsTest {};

// Without sales contacts for the course the balloon warns and leads to the configuration; it stays until closed.
TEST_F(MarketingTipsTest, ACourseWithoutContactsIsWarnedOnce) {
  QWidget* tips = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    for (QWidget* top : QApplication::allWidgets()) {
      if (top->objectName() == "CT_IUITeacherMarketingToolsTipsController" && top->isVisible()) tips = top;
    }
    return tips != nullptr;
  }));
  auto& text = Child<QLabel>(*tips, "MatketingToolsTips_labelTipsText");
  ASSERT_TRUE(WaitFor([&] { return text.text() == "您的课程尚未配置销售老师及建联方式，这些功能将无法正常使用"; }));
  EXPECT_FALSE(Child<QWidget>(*tips, "MatketingToolsTips_pushButtonConfig").isHidden());
  EXPECT_TRUE(Child<QWidget>(*tips, "MatketingToolsTips_pushButtonOk").isHidden());
  const auto requests = service_.http().Requests("*", "/cgi-proxy/basic_info/get_course_connect_info");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Parameter("r"), "0.8954");
  EXPECT_NE(requests[0].body.find("\"connect_scene_id\":2"), std::string::npos);
  Screenshot(*tips, "marketing_tools_tips");
  int shown = 0;
  BaseLib::Base::GetIntConfig("gloabl_int_teacherMarketingToolsTipsShowCount", shown, true);
  EXPECT_EQ(shown, 1);

  Child<QAbstractButton>(*tips, "MatketingToolsTips_toolButtonClose").click();
  ASSERT_TRUE(WaitFor([&] {
    for (QWidget* top : QApplication::allWidgets()) {
      if (top->objectName() == "CT_IUITeacherMarketingToolsTipsController") return false;
    }
    return true;
  }));
}

}  // namespace
