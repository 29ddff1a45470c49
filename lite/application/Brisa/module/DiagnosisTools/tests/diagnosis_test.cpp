#include <gmock/gmock.h>

#include <QLabel>

#include "lite/application/Brisa/interfaces/diagnosis.h"
#include "lite/application/Brisa/tests/window_fixture/window_test.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "platform/system/settings.h"
#include "tests/support/process.h"

namespace {

using platform::system::ScopedSetting;
using test_support::WaitFor;
using Diagnosis = WindowTest;

// What the system's resolver says of a name, as getent reads it.
std::optional<std::string> FirstAddress(const std::string& host) {
  const test_support::RunResult result = test_support::RunCommand({"getent", "ahostsv4", host});
  if (result.status != 0 || result.output.empty()) return std::nullopt;
  return result.output.substr(0, result.output.find(' '));
}

TEST_F(Diagnosis, EachHostIsResolvedAsTheSystemDoesAndTheNameServersEndIt) {
  const ScopedSetting root("diagnosis_root_domain", "localhost");
  const ScopedSetting site("course_site", "127.0.0.1");
  const ScopedSetting messenger("messenger_domain", "nowhere.invalid");
  ASSERT_TRUE(Zuz::Core::CreateGFObjectInContext(CZuzContext::kGlobalID, IUIDiagnosisController::xtml));
  auto* diagnosis = Zuz::Core::FindGlobalController<IUIDiagnosisController>();
  ASSERT_TRUE(diagnosis);
  diagnosis->ShowDiagnosisWnd();
  QWidget* window = AwaitWindow<CZuzRootWindowWidget>();
  ASSERT_TRUE(window);
  auto* status = window->findChild<QLabel*>("labelDiagnosising");
  auto* result = window->findChild<QLabel*>("lableDiagnosisResult");
  ASSERT_TRUE(WaitFor([&] { return status->text() == "诊断完成："; }));
  Screenshot("diagnosis", window->frameGeometry());
  diagnosis->ShowDiagnosisWnd();  // Only logged: the diagnosis has run.

  const QStringList lines = result->text().split("\n\n");
  ASSERT_EQ(lines.size(), 8) << result->text().toStdString();
  EXPECT_TRUE(lines[0].startsWith("本地网络连通情况 : 本机地址(")) << lines[0].toStdString();
  const auto local = FirstAddress("127.0.0.1");
  ASSERT_TRUE(local);
  EXPECT_THAT(lines[1].toStdString(), testing::StartsWith("域名(127.0.0.1)连通情况 : IP地址("));
  EXPECT_THAT(lines[1].toStdString(), testing::HasSubstr(*local));
  EXPECT_FALSE(FirstAddress("nowhere.invalid"));
  EXPECT_EQ(lines[2], "域名(nowhere.invalid)连通情况 : 连接异常(0ms)");

  std::string servers =
      test_support::OutputOf({"sh", "-c", "grep '^nameserver' /etc/resolv.conf | awk '{print $2}' | paste -sd ';'"});
  servers = servers.substr(0, servers.find('\n'));
  EXPECT_EQ(lines.last().toStdString(), "DNS服务器地址列表 :" + servers);
}

}  // namespace
