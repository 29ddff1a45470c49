/*
 * Registers the "Lut" layer for the plain C running mode and reads its two levels and its table
 * from a model. Either parameter loader must run before `LoadBin`, which takes the number of bytes
 * to read from the `table_size` they set. `Config` can replace the levels later but leaves the
 * table alone, and both forward calls only return an error code.
 */
#include "compute/vqn/layers/lut/lut.h"

#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <sstream>

#include "compute/vqn/base/log.h"
#include "compute/vqn/layer/layer_table.h"

namespace vqn {

VqnLayerPtr create_VqnLut() { return CreateLayer<VqnLut>(); }

std::span<const VqnLayerRow> LutRows() {
  // Static storage keeps the rows alive after the return, since the span only points at them.
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnLut, {"Lut"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnLut";
// The largest side whose table of 4-byte entries is counted in 32 bits.
constexpr int32_t kMaxTableSize = 32767;
// The table grows as its bytes arrive, so a short weight file never allocates the whole of a large one.
constexpr size_t kReadStep = size_t{1} << 20;

bool ValidSize(int64_t size) { return size >= 0 && size <= kMaxTableSize; }

}  // namespace

// Fields are stored as they are checked, so a failure on a later one leaves the earlier ones
// already replaced.
int VqnLut::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& p = layer["layer_param"];
  if (!p["beauty_level"].isInt()) return VQN_ERR_MODEL_PARAM;
  beauty_level = p["beauty_level"].asInt();
  if (!p["whitening_level"].isInt()) return VQN_ERR_MODEL_PARAM;
  whitening_level = p["whitening_level"].asInt();
  if (!p["table_size"].isInt() || !ValidSize(p["table_size"].asInt())) return VQN_ERR_MODEL_PARAM;
  table_size = p["table_size"].asInt();
  return VQN_OK;
}

int VqnLut::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  // The base class takes its own tokens first; exactly three must be left.
  if (tokens.size() != 3) return VQN_ERR_MODEL_PARAM;
  long values[3];
  for (long& value : values) {
    value = std::strtol(tokens.front().c_str(), nullptr, 10);
    tokens.pop_front();
  }
  // Checked while still a `long`, before narrowing could bring a huge value into range.
  if (!ValidSize(values[2])) {
    VQN_LOGE(kTag, "table size %ld is invalid, layer:%s", values[2], layer_name.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  beauty_level = static_cast<int32_t>(values[0]);
  whitening_level = static_cast<int32_t>(values[1]);
  table_size = static_cast<int32_t>(values[2]);
  return VQN_OK;
}

int VqnLut::LoadBin(std::istream& weights) {
  // Unsigned 32-bit arithmetic just holds the largest case: 32767 × 32767 × 4 = 4,294,705,156,
  // while a side of 32768 would wrap to 0.
  size_t bytes = size_t(uint32_t(table_size) * uint32_t(table_size) * 4u);
  // On a repeated load this cuts a longer old table down to the new size; the bytes kept are
  // overwritten below.
  table.resize(std::min(table.size(), bytes));
  size_t done = 0;
  std::streamsize last = 0;
  while (done < bytes) {
    // A side of 600 needs 1,440,000 bytes, read as 1,048,576 and then 391,424.
    size_t step = std::min(kReadStep, bytes - done);
    if (table.size() < done + step) table.resize(done + step);
    weights.read(reinterpret_cast<char*>(table.data() + done), static_cast<std::streamsize>(step));
    last = weights.gcount();
    if (!weights) {
      VQN_LOGE(kTag, "read bin file, failed, only %llu bytes could be readed", static_cast<unsigned long long>(last));
      return VQN_ERR_MODEL_FILE;
    }
    done += step;
  }
  return VQN_OK;
}

int VqnLut::Forward(const VqnResourcePtr&, bool, VqnTensorList&, VqnTensorList&) { return VQN_ERR_NOT_SUPPORTED; }

int VqnLut::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) { return VQN_ERR_NOT_SUPPORTED; }

int VqnLut::Config(const char* text) {
  if (!text) return VQN_OK;
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  Json::Value root;
  std::string errors;
  std::istringstream in(text);
  // Malformed text, or a root that is not an object, still returns success and leaves both levels
  // as they were.
  if (!Json::parseFromStream(builder, in, &root, &errors) || !root.isObject()) return VQN_OK;
  if (root["beauty_level"].isInt()) set_beauty_level(root["beauty_level"].asUInt());
  if (root["whitening_level"].isInt()) set_whitening_level(root["whitening_level"].asUInt());
  return VQN_OK;
}

void VqnLut::set_beauty_level(uint32_t level) { beauty_level = static_cast<int32_t>(level); }
void VqnLut::set_whitening_level(uint32_t level) { whitening_level = static_cast<int32_t>(level); }

}  // namespace vqn
