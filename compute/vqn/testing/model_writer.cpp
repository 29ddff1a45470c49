/*
 * Turns a ModelSpec into the files a test loads. The description is built whole as text,
 * enciphered no, one or two times, and then written; the weights and table files follow only when
 * some layer has something for them. Both forms go through one WriteModel and differ just in their
 * text and extension. Calls share no state: the random bytes come from a generator seeded on the
 * spot, so equal input and keys give equal bytes.
 */
#include "compute/vqn/testing/model_writer.h"

#include <json/writer.h>

#include <cstring>
#include <fstream>
#include <random>

#include "platform/system/settings.h"

namespace vqn::testing {
namespace {

// The folder is made first because ofstream creates no directories. Binary mode keeps newlines and
// enciphered bytes untranslated.
void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// TEA over big-endian words, sixteen cycles.
void Block(const uint8_t in[8], const std::string& key, uint8_t out[8], bool encipher) {
  // Each byte is widened before its shift: as a promoted int, a byte of 0x80 or more shifted by 24
  // would run into the sign bit.
  auto word = [](const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
  };
  // Bytes 0 to 15 of the key are read without a length check, so callers pass the key through
  // Key16 first.
  const auto* k = reinterpret_cast<const uint8_t*>(key.data());
  uint32_t y = word(in), z = word(in + 4), a = word(k), b = word(k + 4), c = word(k + 8), d = word(k + 12);
  const uint32_t delta = 0x9E3779B9u;
  if (encipher) {
    uint32_t sum = 0;
    for (int i = 0; i < 16; ++i) {
      sum += delta;
      // y changes first and z then uses the new y, so deciphering has to undo z before y.
      y += ((z << 4) + a) ^ (z + sum) ^ ((z >> 5) + b);
      z += ((y << 4) + c) ^ (y + sum) ^ ((y >> 5) + d);
    }
  } else {
    // Sixteen additions of delta modulo 2^32, 0xE3779B90, which is the sum enciphering ended with.
    uint32_t sum = delta << 4;
    for (int i = 0; i < 16; ++i) {
      z -= ((y << 4) + c) ^ (y + sum) ^ ((y >> 5) + d);
      y -= ((z << 4) + a) ^ (z + sum) ^ ((z >> 5) + b);
      sum -= delta;
    }
  }
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<uint8_t>(y >> (24 - 8 * i));
    out[4 + i] = static_cast<uint8_t>(z >> (24 - 8 * i));
  }
}

// Cuts a longer key to 16 bytes and fills a shorter one with zeros, so keys that agree in their
// first 16 bytes are the same key.
std::string Key16(std::string key) {
  key.resize(16, '\0');
  return key;
}

}  // namespace

std::string TestModelKey() { return Key16(platform::system::SettingString("vqn_model_key", "QuillonVqnModel1")); }
// The default has 21 characters, so only its first 16 count.
std::string TestSecondModelKey() {
  return Key16(platform::system::SettingString("vqn_model_key2", "QuillonVqnModelOuter2"));
}

// Layout before enciphering: flag byte (fill count in its low bits), fill, two random bytes, the text, seven zeros.
std::string Encipher(const std::string& plain, const std::string& key, uint32_t seed) {
  std::mt19937 random(seed);
  // Makes 1 + fill + 2 + text + 7 a multiple of 8. For 5 bytes of text, 15 % 8 is 7 and fill is 1,
  // 16 bytes in all; for 6 bytes the outer % 8 turns 8 into 0. Empty text takes a fill of 6 and
  // also gives 16 bytes, the least Decipher accepts.
  size_t fill = (8 - (plain.size() + 10) % 8) % 8;
  std::string block;
  block += static_cast<char>((random() & 0xf8) | fill);
  for (size_t i = 0; i < fill + 2; ++i) block += static_cast<char>(random() & 0xff);
  block += plain;
  block += std::string(7, '\0');
  std::string out(block.size(), '\0');
  // Two values chain the blocks: the input is mixed with the previous output, and the result with
  // the previous mixed input. Both start as zeros, so the first block is enciphered unmixed.
  uint8_t previous_out[8] = {}, previous_mixed[8] = {};
  for (size_t at = 0; at < block.size(); at += 8) {
    uint8_t mixed[8], enciphered[8];
    for (int i = 0; i < 8; ++i) mixed[i] = static_cast<uint8_t>(block[at + i]) ^ previous_out[i];
    Block(mixed, Key16(key), enciphered, true);
    for (int i = 0; i < 8; ++i) out[at + i] = static_cast<char>(enciphered[i] ^ previous_mixed[i]);
    std::memcpy(previous_mixed, mixed, 8);
    std::memcpy(previous_out, out.data() + at, 8);
  }
  return out;
}

std::string Decipher(const std::string& cipher, const std::string& key) {
  // Besides text that cannot be valid, an enciphered empty text also comes back empty, so the
  // result alone does not tell the two apart.
  if (cipher.size() < 16 || cipher.size() % 8) return {};
  std::string block(cipher.size(), '\0');
  uint8_t previous_in[8] = {}, previous_mixed[8] = {};
  for (size_t at = 0; at < cipher.size(); at += 8) {
    uint8_t x[8], mixed[8];
    // Undoes the chaining in reverse: the previous mixed input comes off before the block is
    // deciphered, the previous cipher block after it.
    for (int i = 0; i < 8; ++i) x[i] = static_cast<uint8_t>(cipher[at + i]) ^ previous_mixed[i];
    Block(x, Key16(key), mixed, false);
    for (int i = 0; i < 8; ++i) block[at + i] = static_cast<char>(mixed[i] ^ previous_in[i]);
    std::memcpy(previous_mixed, mixed, 8);
    std::memcpy(previous_in, cipher.data() + at, 8);
  }
  size_t fill = static_cast<uint8_t>(block[0]) & 7;
  size_t start = 1 + fill + 2;
  // A fill of 7 puts the start at 10, and 10 + 7 exceeds a 16-byte cipher; the length passed to
  // substr below would then wrap round.
  if (cipher.size() < start + 7) return {};
  // A wrong key shows here, since it hardly ever leaves seven zeros at the end.
  if (block.substr(block.size() - 7) != std::string(7, '\0')) return {};
  return block.substr(start, block.size() - 7 - start);
}

// Values are drawn in index order, so a shorter list is the start of a longer one with the same
// seed and scale. The standard leaves the distribution's algorithm open, so another standard
// library may give other values.
std::vector<float> SeededValues(uint32_t seed, size_t count, float scale) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-scale, scale);
  std::vector<float> values(count);
  for (auto& v : values) v = value(random);
  return values;
}

// The first line holds the layer count and the sum of all output counts. A layer follows as, for
// example, "Fetch lo 1 1 data lo 0 2": the two counts tell where the names end, and the tokens run
// to the end of the line. Names and tokens therefore must hold no spaces.
std::string LineText(const ModelSpec& spec) {
  size_t blobs = 0;
  for (const auto& layer : spec.layers) blobs += layer.outputs.size();
  std::string text = std::to_string(spec.layers.size()) + " " + std::to_string(blobs) + "\n";
  for (const auto& layer : spec.layers) {
    text += layer.type + " " + layer.name + " " + std::to_string(layer.inputs.size()) + " " +
            std::to_string(layer.outputs.size());
    for (const auto& name : layer.inputs) text += " " + name;
    for (const auto& name : layer.outputs) text += " " + name;
    for (const auto& token : layer.tokens) text += " " + token;
    text += "\n";
  }
  return text;
}

std::string JsonText(const ModelSpec& spec) {
  Json::Value root;
  root["layer_cnt"] = static_cast<Json::UInt>(spec.layers.size());
  Json::Value info(Json::arrayValue);
  for (const auto& layer : spec.layers) {
    Json::Value element;
    element["layer_type"] = layer.type;
    element["layer_name"] = layer.name;
    element["input_blob_cnt"] = static_cast<Json::UInt>(layer.inputs.size());
    element["output_blob_cnt"] = static_cast<Json::UInt>(layer.outputs.size());
    // Set as arrays before anything is appended, so that a layer without inputs or outputs still
    // writes an empty list and not null.
    element["input_blobs"] = Json::Value(Json::arrayValue);
    element["output_blobs"] = Json::Value(Json::arrayValue);
    for (const auto& name : layer.inputs) element["input_blobs"].append(name);
    for (const auto& name : layer.outputs) element["output_blobs"].append(name);
    element["layer_param"] = layer.params;
    info.append(element);
  }
  root["layer_info"] = info;
  return Json::writeString(Json::StreamWriterBuilder(), root);
}

// Records follow each other in layer order with no header or separator, as floats in this
// machine's byte order. Reordering layers moves their weights too.
std::string WeightBytes(const ModelSpec& spec) {
  std::string bytes;
  for (const auto& layer : spec.layers)
    bytes.append(reinterpret_cast<const char*>(layer.weights.data()), layer.weights.size() * sizeof(float));
  return bytes;
}

std::string TableText(const ModelSpec& spec) {
  // Starting from a copy of the settings means a "quant_table" among them is replaced by the list
  // built here.
  Json::Value root = spec.table_settings;
  root["quant_table"] = Json::Value(Json::arrayValue);
  for (const auto& layer : spec.layers) {
    if (layer.table.isNull()) continue;
    Json::Value entry = layer.table;
    // Set after the copy, so the layer's own type and name win over any in its entry.
    entry["layer_type"] = layer.type;
    entry["layer_name"] = layer.name;
    root["quant_table"].append(entry);
  }
  return Json::writeString(Json::StreamWriterBuilder(), root);
}

namespace {

WrittenModel WriteModel(const ModelSpec& spec, const std::filesystem::path& folder, const std::string& stem,
                        Cipher cipher, const std::string& extension, const std::string& text) {
  WrittenModel written;
  std::string body = text;
  std::string name = stem + extension;
  // Only the description is enciphered; weights and table are written plain whatever the cipher.
  // The stem "m" gives m.param, m.param.en or m.param.en2.
  if (cipher != Cipher::kPlain) {
    body = Encipher(body, TestModelKey());
    name += ".en";
  }
  if (cipher == Cipher::kTwice) {
    // The second pass takes the first one's output as its text, with the other key and seed, so a
    // reader must remove this outer layer first.
    body = Encipher(body, TestSecondModelKey(), 2);
    name += "2";
  }
  written.model = folder / name;
  Write(written.model, body);
  bool weighted = false, tabled = false;
  for (const auto& layer : spec.layers) {
    weighted |= !layer.weights.empty();
    tabled |= !layer.table.isNull();
  }
  if (weighted) {
    written.weights = folder / (stem + ".bin");
    Write(written.weights, WeightBytes(spec));
  }
  if (tabled) {
    written.table = folder / (stem + ".table.json");
    Write(written.table, TableText(spec));
  }
  return written;
}

}  // namespace

WrittenModel WriteLineModel(const ModelSpec& spec, const std::filesystem::path& folder, const std::string& stem,
                            Cipher cipher) {
  return WriteModel(spec, folder, stem, cipher, ".param", LineText(spec));
}

WrittenModel WriteJsonModel(const ModelSpec& spec, const std::filesystem::path& folder, const std::string& stem,
                            Cipher cipher) {
  return WriteModel(spec, folder, stem, cipher, ".json", JsonText(spec));
}

}  // namespace vqn::testing
