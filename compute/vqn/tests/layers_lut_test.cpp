/*
 * Checks the Lut layer in two ways. One-layer nets built from a seeded square table go through
 * testing::CheckLayer, and only the returned code is examined, since even a well-formed layer ends
 * in a refusal. A VqnLut object is also driven by hand, with LoadParamJson first because it sets
 * the table size that LoadBin reads by, then Config, which may change the two levels at run time.
 */
#include <gtest/gtest.h>
#include <json/reader.h>

#include <cstring>
#include <sstream>

#include "compute/vqn/layers/lut/lut.h"
#include "compute/vqn/testing/model_writer.h"
#include "compute/vqn/tests/layer_cases.h"

namespace vqn {
namespace {

using testing::LayerSpec;

LayerSpec Lut(int beauty, int whitening, int size) {
  LayerSpec layer{"Lut", "layer", {"in0"}, {"out0"}};
  layer.params["beauty_level"] = beauty;
  layer.params["whitening_level"] = whitening;
  layer.params["table_size"] = size;
  // The table has size * size floats, so size 3 gives 9 and size 0 gives none.
  layer.weights = testing::SeededValues(3, size_t(size) * size);
  return layer;
}

Json::Value Object(const std::string& text) {
  Json::Value value;
  std::istringstream in(text);
  std::string errors;
  EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, &errors)) << errors;
  return value;
}

// A net that reaches the layer loads it, then is told running it is unsupported; bad descriptions and short weights
// fail the load.
TEST(LutLayer, LoadsItsTableButRefusesToRun) {
  // No layer type is registered here, because the helper below looks only at the code and never at
  // output values.
  testing::Evaluator none;
  auto run = [&](const LayerSpec& layer, bool json) {
    return testing::CheckLayer({layer, {{"in0", 1, 2, 3, 5}}, {}, 1e-5, json}, none, VQNRUNNINGMODE_C).code;
  };
  EXPECT_EQ(run(Lut(1, 2, 3), true), VQN_ERR_NOT_SUPPORTED);
  // An empty table is a legal description: it loads and gets as far as the refusal to run.
  EXPECT_EQ(run(Lut(1, 2, 0), true), VQN_ERR_NOT_SUPPORTED);
  LayerSpec line = Lut(1, 2, 2);
  line.tokens = {"1", "2", "2"};
  EXPECT_EQ(run(line, false), VQN_ERR_NOT_SUPPORTED);

  LayerSpec short_table = Lut(1, 2, 3);
  // Eight floats remain of the nine that a table size of 3 calls for.
  short_table.weights.pop_back();
  EXPECT_EQ(run(short_table, true), VQN_ERR_MODEL_FILE);
  for (const char* key : {"beauty_level", "whitening_level", "table_size"}) {
    LayerSpec missing = Lut(1, 2, 2);
    missing.params.removeMember(key);
    EXPECT_EQ(run(missing, true), VQN_ERR_MODEL_PARAM) << key;
  }
  // 40000 squared is 1.6 billion entries, or 6.4 billion bytes as floats, which no 32-bit size can
  // hold.
  for (int size : {-1, 40000}) {
    LayerSpec bad = Lut(1, 2, 2);
    bad.params["table_size"] = size;
    EXPECT_EQ(run(bad, true), VQN_ERR_MODEL_PARAM) << size;
  }
  // The line form takes exactly three tokens, so two and four fail on their count and the last
  // list on its negative size.
  for (auto tokens : std::vector<std::vector<std::string>>{{"1", "2"}, {"1", "2", "3", "4"}, {"1", "2", "-4"}}) {
    LayerSpec bad = Lut(1, 2, 2);
    bad.tokens = tokens;
    EXPECT_EQ(run(bad, false), VQN_ERR_MODEL_PARAM) << tokens.size();
  }
}

TEST(LutLayer, KeepsTheTableBytesAndTakesLevelsFromConfig) {
  VqnLut lut;
  ASSERT_EQ(lut.LoadParamJson(Object(R"({"layer_param": {"beauty_level": 4, "whitening_level": 6, "table_size": 2}})"),
                              false),
            VQN_OK);
  std::string bytes(16, '\0');
  // The bytes run 1, 8, 15 up to 106, all different, so a shifted or swapped byte would show in
  // the comparison.
  for (int i = 0; i < 16; ++i) bytes[i] = char(i * 7 + 1);
  // The four bytes after the table stand for whatever follows in a weight stream; loading must
  // stop after 2 * 2 * 4 = 16 bytes.
  std::istringstream weights(bytes + "rest");
  ASSERT_EQ(lut.LoadBin(weights), VQN_OK);
  ASSERT_EQ(lut.table.size(), 16u);
  EXPECT_EQ(std::memcmp(lut.table.data(), bytes.data(), 16), 0);

  EXPECT_EQ(lut.Config(R"({"beauty_level": 5, /* both */ "whitening_level": 2})"), VQN_OK);
  EXPECT_EQ(lut.beauty_level, 5);
  EXPECT_EQ(lut.whitening_level, 2);
  // A key that is absent leaves its level as it was, so beauty_level keeps the 5 from the call
  // before.
  EXPECT_EQ(lut.Config(R"({"whitening_level": 9})"), VQN_OK);
  EXPECT_EQ(lut.beauty_level, 5);
  EXPECT_EQ(lut.whitening_level, 9);
  // A level given as a string, an empty text, broken JSON and an array are all answered with
  // VQN_OK and change nothing, so callers cannot learn from the code that a config was ignored.
  for (const char* unusable : {R"({"beauty_level": "7"})", "", "{not json", "[1, 2]"}) {
    EXPECT_EQ(lut.Config(unusable), VQN_OK) << unusable;
    EXPECT_EQ(lut.beauty_level, 5) << unusable;
    EXPECT_EQ(lut.whitening_level, 9) << unusable;
  }
}

}  // namespace
}  // namespace vqn
