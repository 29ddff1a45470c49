#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "compute/vqn/api/vqn_engine_api.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/base/tea.h"
#include "compute/vqn/report/reporter.h"
#include "compute/vqn/report/tallyx_api.h"
#include "compute/vqn/testing/model_writer.h"
#include "platform/system/settings.h"
#include "tests/service/reports/usage_reports.h"
#include "tests/service/test_service.h"
#include "tests/support/wait.h"

namespace vqn {
namespace {

TEST(UsageReport, EscapesValuesAndOrdersItems) {
  struct Case {
    const char* value;
    const char* stored;
  };
  const Case cases[] = {{"x=y&z", "x{eq}y{and}z"},
                        {"  a b ", "a[]b[]"},
                        {"   ", "[][][]"},
                        {"", ""},
                        {"50%%", "50{percent}"},
                        {"50%", "50%"},
                        {"a\tb\r\n", "a{tab}b{return}{enter}"}};
  for (const auto& c : cases) EXPECT_EQ(tallyx::TallyxContext::EncodeReportValue(c.value), c.stored) << c.value;

  tallyx::TallyxContext context;
  int64_t id = -1;
  EXPECT_EQ(context.GenReportData(id), 1);
  ASSERT_EQ(context.Initialize("http://usage.quillon.test/r", "table", "0123456789abcdef"), 0);
  ASSERT_EQ(context.GenReportData(id), 0);
  EXPECT_EQ(context.AddReportItm(id + 1, "a", "1"), 2);
  ASSERT_EQ(context.AddReportItm(id, "b", "2"), 0);
  ASSERT_EQ(context.AddReportItm(id, "a", "1"), 0);
  std::string report = context.GenerateReportString({{"b", "2"}, {"a", "1"}});
  EXPECT_TRUE(report.ends_with("&platform=1&dc_table=table&a=1&b=2")) << report;
  EXPECT_EQ(context.DoReport(id), 0);
  EXPECT_EQ(context.DoReport(id), 2);
}

TEST(UsageReport, CipherRoundTripsWithTheIndependentOne) {
  const std::string key = "0123456789abcdef";
  for (size_t length : {0, 6, 7, 100}) {
    std::string plain(length, 'q');
    std::string cipher = EncryptText(plain, key);
    EXPECT_EQ(cipher.size(), (length + 10 + 7) / 8 * 8);
    EXPECT_EQ(testing::Decipher(cipher, key), plain);
    std::string back;
    ASSERT_TRUE(DecryptText(testing::Encipher(plain, key, 9), key, back));
    EXPECT_EQ(back, plain);
  }
  std::string back;
  EXPECT_FALSE(DecryptText(EncryptText("text", key), "fedcba9876543210", back));
  EXPECT_FALSE(DecryptText(std::string(20, 'x'), key, back));
}

TEST(UsageReport, TheLocalServiceDeciphersAPostedReport) {
  service::TestService service;
  auto& reports = service.Use<service::UsageReports>();
  platform::system::ReloadSettings();
  // The posting thread's last word is its log line; the test waits for it so that no thread outlives it.
  static std::atomic<bool> posted{false};
  MISTRA_TallyxSetLogFunc([](int, const char* text) {
    if (std::strstr(text, "SendRequest succ")) posted = true;
  });
  tallyx::ReporterHttp reporter;
  ASSERT_EQ(reporter.Initialize(platform::system::SettingString("vqn_report_url"), ReportKey()), 0);
  ASSERT_EQ(reporter.DoReport("gmt_time_stamp=1&platform=1&dc_table=up46749&model_name=net.param"), 0);
  ASSERT_TRUE(test_support::WaitFor([&] { return !reports.Received().empty() && posted; }));
  MISTRA_TallyxSetLogFunc(nullptr);
  auto received = reports.Received().front();
  EXPECT_EQ(received["model_name"], "net.param");
  EXPECT_EQ(received["dc_table"], "up46749");
}

TEST(UsageReport, AnEngineRecordsItsLoadRunsAndUnload) {
  std::vector<std::string> lines;
  static std::vector<std::string>* sink = &lines;
  VqnInitParam_* init = nullptr;
  ASSERT_EQ(MISTRA_VqnGetInitParam4CPU(0, &init), VQN_OK);
  init->parallel_task_count = 0;
  VqnContextHandle context = nullptr;
  ASSERT_EQ(MISTRA_VqnInitialize(init, &context), VQN_OK);
  // After the context, which routes the reporter's lines to the library's log the first time.
  MISTRA_TallyxSetLogFunc([](int, const char* line) { sink->push_back(line); });
  testing::ModelSpec spec;
  spec.layers.push_back({"Input", "data", {"data"}, {"data"}});
  spec.layers.push_back({"Fetch", "f", {"data"}, {"f"}, {"0", "1"}});
  auto model = testing::WriteLineModel(spec, test_support::Home(), "report").model.string();
  const char* inputs[] = {"data"};
  const char* outputs[] = {"f"};
  VqnBlobDimension_ dims{1, 2, 1, 3};
  VqnModelEngineParam_ param{};
  param.model_file = model.c_str();
  param.input_names = inputs;
  param.input_count = 1;
  param.output_names = outputs;
  param.output_count = 1;
  param.input_dims = &dims;
  param.input_data_type = param.output_data_type = VQN_FP32_NCHW;
  VqnEngineHandle engine = nullptr;
  ASSERT_EQ(MISTRA_VqnModelEngineCreate(context, &param, &engine), VQN_OK);
  std::vector<float> in(6, 1.0f), out(3);
  void* ins[] = {in.data()};
  void* outs[] = {out.data()};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(MISTRA_VqnModelEngineDoProcess(engine, ins, outs), VQN_OK);
  EXPECT_EQ(MISTRA_VqnModelEngineDestroy(engine), VQN_OK);
  EXPECT_EQ(MISTRA_VqnUninitialize(context), VQN_OK);
  MISTRA_TallyxSetLogFunc(nullptr);
  std::string report;
  for (const auto& line : lines)
    if (line.find("report string is:") != std::string::npos) report = line;
  for (const char* item : {"appid=pelago", "uin=000000", "forward_count=3", "model_load_err_code=0",
                           "model_name=report.param", "input_size=1x2x1x3", "dc_table=up46749"})
    EXPECT_NE(report.find(item), std::string::npos) << item << " in " << report;
}

}  // namespace
}  // namespace vqn
