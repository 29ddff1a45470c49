#pragma once

#include <json/value.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Writes models for tests: the description in either form, the weights file, a quantisation table, each plain or
// enciphered once or twice. Its cipher is written apart from the library's, so the two cannot share a mistake.
namespace vqn::testing {

struct LayerSpec {
  std::string type;
  std::string name;
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
  std::vector<std::string> tokens;        // the layer's own parameters in the line form
  Json::Value params{Json::objectValue};  // the same under "layer_param" in the JSON form
  std::vector<float> weights;             // the layer's record in the weights file
  Json::Value table{Json::nullValue};     // its quantisation table entry, if the model has a table
};

struct InputSpec {
  std::string name;
  int n = 1, c = 1, h = 1, w = 1;
};

struct ModelSpec {
  std::vector<LayerSpec> layers;
  std::vector<InputSpec> inputs;
  std::vector<std::string> outputs;
  Json::Value table_settings{Json::objectValue};  // "dynamic_quantization" and the like
};

enum class Cipher { kPlain, kOnce, kTwice };

struct WrittenModel {
  std::filesystem::path model;
  std::filesystem::path weights;  // empty when no layer has weights
  std::filesystem::path table;    // empty when no layer has a table entry
};

std::string LineText(const ModelSpec& spec);
std::string JsonText(const ModelSpec& spec);
std::string WeightBytes(const ModelSpec& spec);
std::string TableText(const ModelSpec& spec);

// Writes <folder>/<stem>.param or .json (with ".en" or ".en2" added when enciphered), <stem>.bin and <stem>.table.json.
WrittenModel WriteLineModel(const ModelSpec& spec, const std::filesystem::path& folder, const std::string& stem,
                            Cipher cipher = Cipher::kPlain);
WrittenModel WriteJsonModel(const ModelSpec& spec, const std::filesystem::path& folder, const std::string& stem,
                            Cipher cipher = Cipher::kPlain);

// Reproducible weights in [-scale, scale].
std::vector<float> SeededValues(uint32_t seed, size_t count, float scale = 1.0f);

// The deployment's model keys, and the cipher of the model files.
std::string TestModelKey();
std::string TestSecondModelKey();
std::string Encipher(const std::string& plain, const std::string& key, uint32_t seed = 1);
// Empty when the text is not validly enciphered with the key.
std::string Decipher(const std::string& cipher, const std::string& key);

}  // namespace vqn::testing
