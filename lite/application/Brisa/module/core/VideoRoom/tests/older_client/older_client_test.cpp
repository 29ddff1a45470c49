// A class of the older SDK kind handed over to the older client. The hand-over ends the program, so that it has a
// program of its own.

#include <unistd.h>

#include <QByteArray>
#include <filesystem>
#include <fstream>

#include "lite/application/Brisa/module/core/VideoRoom/tests/older_kind.h"
#include "lite/application/Brisa/tests/core/small_host.h"
#include "lite/application/Brisa/util/core/app_exit.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/process_util.h"
#include "tests/support/home.h"
#include "tests/support/qt/application.h"
#include "tests/support/wait.h"

using service::Directory;
using test_support::WaitFor;
using testing::Contains;
using testing::Not;

namespace {

constexpr auto kTeacherClass = CZuzContext::kCourse | CZuzContext::kTeacherOrMgr;

// The application's host names the product after the process: the older client that the test puts into the bundle
// is its own.
class OlderClientTest : public OlderKindTest {
 public:
  static void SetUpTestSuite() {
    static NamedHost host;
    test_support::StartQtOffscreen();
    ZuzRuntime::Instance()->SetRunType(&host, AppZuz);
    BaseLib::Debug::Init_RunInMainThread({});
  }

 protected:
  struct NamedHost final : SmallHost {
    QString GetAppBizString(AppBizStringType type) override {
      return type == ABS_FullChineseName ? ProductName() : "course.quillon.test";
    }
  };
  static QString ProductName() { return QString("older-client-%1").arg(getpid()); }

  ~OlderClientTest() override { std::filesystem::remove_all(Bundle()); }
  static std::filesystem::path Bundle() {
    return std::filesystem::path(BaseLib::PlatformUtil::GetResPath().toStdString()) /
           (ProductName() + ".app").toStdString();
  }
};

TEST_F(OlderClientTest, TheClassIsHandedToTheOlderClientWithTheLoginsKeys) {
  // The older client writes down its arguments, one a line.
  const std::filesystem::path told = test_support::Home() / "older-client-arguments";
  const std::filesystem::path program = Bundle() / "Contents/MacOS" / ProductName().toStdString();
  test_support::WriteFile(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + told.string() + ".part && mv " +
                                       told.string() + ".part " + told.string() + "\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);

  ShownTexts shown;
  Open(&room, kTeacherClass);
  ASSERT_TRUE(WaitFor([] { return Zuz::Core::IsExitingApp(); }));
  EXPECT_THAT(shown.toasts, Contains("正在进入直播间...."));
  EXPECT_THAT(room.calls, Not(Contains("Enter")));
  // As the classroom's window goes when its class ends.
  CloseClassRooms();
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(told); }));

  std::vector<std::string> arguments;
  std::ifstream lines(told);
  for (std::string line; std::getline(lines, line);) {
    arguments.push_back(QByteArray::fromBase64(QByteArray::fromStdString(line)).toStdString());
  }
  const std::string teacher = std::to_string(Directory::kTeacher);
  ASSERT_GE(arguments.size(), 11u);
  EXPECT_EQ(arguments[0], "-uin=" + teacher);
  EXPECT_EQ(arguments[4], "-uid_a2=" + ticket_);
  EXPECT_EQ(arguments[7], "-uid_type=0");
  EXPECT_EQ(arguments[8], "-termId=" + std::to_string(Directory::kTermId));
  EXPECT_EQ(arguments[9], "-fuin=" + teacher);
}

}  // namespace
