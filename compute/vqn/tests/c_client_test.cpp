/*
 * Runs the C program on one net in five forms, four written to files and one described in its own
 * memory, and compares what it prints with the evaluator's result. The net, the input shape and
 * the input values are repeated here and in the program, so a change to one must be made in both.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "compute/vqn/testing/evaluator.h"
#include "compute/vqn/testing/model_writer.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace vqn {
namespace {

// The net the C caller describes in memory, as a model for the writer and the evaluator.
testing::ModelSpec CNet() {
  testing::ModelSpec spec;
  spec.inputs = {{"data", 2, 3, 3, 5}};
  spec.layers.push_back({"Input", "data", {"data"}, {"data"}});
  // The tokens go into the line form and the params into the JSON form, so both must state the
  // same start and count.
  testing::LayerSpec lo{"Fetch", "lo", {"data"}, {"lo"}, {"0", "2"}};
  lo.params["start"] = 0;
  lo.params["fetch_cnt"] = 2;
  testing::LayerSpec hi{"Fetch", "hi", {"data"}, {"hi"}, {"1", "-1"}};
  hi.params["start"] = 1;
  hi.params["fetch_cnt"] = -1;
  spec.layers.push_back(lo);
  spec.layers.push_back(hi);
  spec.outputs = {"lo", "hi"};
  return spec;
}

// Stops at the first word that is not a number, so stray text gives a short list and fails the
// comparison.
std::vector<double> Printed(const std::string& text) {
  std::vector<double> values;
  std::istringstream in(text);
  for (double v; in >> v;) values.push_back(v);
  return values;
}

TEST(CClient, RunsTheBranchingNetFromEveryForm) {
  auto spec = CNet();
  std::vector<float> input(2 * 3 * 3 * 5);
  for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<float>(i) * 0.25f - 7.0f;
  auto blobs = testing::Evaluator().Run(spec, {{"data", testing::FromFloats(input, 2, 3, 3, 5)}});
  std::vector<double> want = blobs.at("lo").values;
  // "lo" comes before "hi" because the program prints them in that order.
  want.insert(want.end(), blobs.at("hi").values.begin(), blobs.at("hi").values.end());

  auto folder = test_support::Home() / "c";
  const std::string forms[] = {
      testing::WriteLineModel(spec, folder, "line").model.string(),
      testing::WriteJsonModel(spec, folder, "json").model.string(),
      testing::WriteLineModel(spec, folder, "once", testing::Cipher::kOnce).model.string(),
      testing::WriteJsonModel(spec, folder, "twice", testing::Cipher::kTwice).model.string(),
      "--memory",
  };
  std::string first;
  for (const auto& form : forms) {
    SCOPED_TRACE(form);
    auto result = test_support::RunCommand({test_support::BuiltProgram("vqn_c_client").string(), form});
    ASSERT_EQ(result.status, 0) << result.errors;
    // Each value is printed after its own log lines; only the numbers count.
    std::string numbers;
    // A line with a '|' is taken for a log line and dropped.
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line.find('|') == std::string::npos) numbers += line + "\n";
    // Compared exactly: the inputs are multiples of 0.25 and the net only picks channels, so
    // nothing is rounded.
    EXPECT_EQ(Printed(numbers), want);
    if (first.empty()) first = numbers;
    // The text must also match that of the first form, digit for digit.
    EXPECT_EQ(numbers, first);
  }
}

}  // namespace
}  // namespace vqn
