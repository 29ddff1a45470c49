/*
 * Spreads groups of g² channels over g times as many rows and columns, giving a single output
 * channel. The loaders set group, which fixes both the output shape and the index arithmetic of
 * the copy loops. The float classes go through Run, which prepares the buffers and passes their
 * views to a scalar or vector shuffle. The byte classes go through ShuffleBytes, which follows the
 * same steps for the NHWC4 layout and ends in MoveBytes. Both paths refuse an input with too few
 * channels before any data moves.
 */
#include "compute/vqn/layers/pixel_shuffle/pixel_shuffle.h"

#include <cstdlib>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/fp32_io.h"

namespace vqn {

VqnLayerPtr create_VqnPixelShuffle() { return CreateLayer<VqnPixelShuffle>(); }
VqnLayerPtr create_VqnPixelShuffleAVX() { return CreateLayer<VqnPixelShuffleAVX>(); }
VqnLayerPtr create_VqnPixelShuffleNhwc4UInt8() { return CreateLayer<VqnPixelShuffleNhwc4UInt8, true>(); }
VqnLayerPtr create_VqnPixelShuffleAVX2Nhwc4UInt8() { return CreateLayer<VqnPixelShuffleAVX2Nhwc4UInt8, true>(); }

std::span<const VqnLayerRow> PixelShuffleRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnPixelShuffle, {"PixelShuffle"}, kProfileCurrent},
      {VQNRUNNINGMODE_AVX, create_VqnPixelShuffleAVX, {"PixelShuffle"}, kProfileCurrent},
      {VQNRUNNINGMODE_QAT_C_UINT8, create_VqnPixelShuffleNhwc4UInt8, {"PixelShuffle"}, kProfileCurrent},
      {VQNRUNNINGMODE_QAT_AVX2_UINT8, create_VqnPixelShuffleAVX2Nhwc4UInt8, {"PixelShuffle"}, kProfileCurrent},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnPixelShuffle";
constexpr const char* kAvxTag = "vqn.VqnPixelShuffleAVX";
constexpr const char* kUInt8Tag = "vqn.VqnPixelShuffleNhwc4UInt8";
constexpr const char* kAvx2UInt8Tag = "vqn.VqnPixelShuffleAVX2Nhwc4UInt8";

// Walks the output and finds the source of each element. For group 2, output row 3, column 4 has
// remainders 1 and 0, so it reads channel 2·1 + 0 = 2 at input row 1, column 2. Channels from
// group² upward are never read.
void Shuffle(int32_t group, const VqnBuffFp32Proxy& in, VqnBuffFp32Proxy& out) {
  for (int32_t i = 0; i < out.n; ++i)
    for (int32_t y = 0; y < out.h; ++y) {
      float* to = out.data + i * out.batch_stride + y * out.row_stride;
      for (int32_t x = 0; x < out.w; ++x)
        to[x] = in.data[i * in.batch_stride + (group * (y % group) + x % group) * in.plane_stride +
                        (y / group) * in.row_stride + x / group];
    }
}

// Byte 0 of each output pixel from byte g·(y mod g) + (x mod g) of input pixel (y / g, x / g).
void MoveBytes(int32_t group, const VqnBuffNhwc4UInt8Proxy& in, VqnBuffNhwc4UInt8Proxy& out) {
  for (int32_t i = 0; i < out.n; ++i)
    for (int32_t y = 0; y < out.h; ++y) {
      // The input row and the first byte within a pixel depend only on y, so they are fixed once
      // per output row. For group 2 and y = 1 the start is byte 2 of row 0; x = 3 then reads byte
      // 2 + 1 = 3 of input pixel 1.
      const uint8_t* from = in.data + i * in.batch_stride + (y / group) * in.row_stride + group * (y % group);
      uint8_t* to = out.data + i * out.batch_stride + y * out.row_stride;
      for (int32_t x = 0; x < out.w; ++x) to[x * out.pixel_stride] = from[(x / group) * in.pixel_stride + x % group];
    }
}

}  // namespace

int VqnPixelShuffle::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  // The isObject test comes first so that only an object is searched for the key.
  if (!param.isObject() || !param["group"].isInt() || param["group"].asInt() < 1) {
    VQN_LOGE(kTag, "layer_param needs a group of at least 1");
    return VQN_ERR_MODEL_PARAM;
  }
  // The field is set only after the checks, so a refused layer keeps its earlier group.
  group = param["group"].asInt();
  return VQN_OK;
}

int VqnPixelShuffle::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  // Exactly one token may be left after the base class has taken its own.
  if (tokens.size() != 1) {
    VQN_LOGE(kTag, "the param_tokens.size() is %d", static_cast<int>(tokens.size()));
    return VQN_ERR_MODEL_PARAM;
  }
  int value = std::atoi(tokens.front().c_str());
  tokens.pop_front();
  // Text that is not a number makes atoi return 0, which this check also turns away.
  if (value < 1) {
    VQN_LOGE(kTag, "group must be at least 1, get %d", value);
    return VQN_ERR_MODEL_PARAM;
  }
  group = value;
  return VQN_OK;
}

int VqnPixelShuffle::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  // Needs at least one input and ignores its channel count: with group 2, an input of 5 rows and 7
  // columns gives one channel of 10 rows and 14 columns. Run and ShuffleBytes check the channels
  // themselves.
  dimension = {inputs[0]->n, 1, group * inputs[0]->h, group * inputs[0]->w};
  return VQN_OK;
}

template <typename Shuffle>
int VqnPixelShuffle::Run(const char* tag, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                         VqnTensorList& outputs, Shuffle&& shuffle) {
  int ret = PrepareFp32Input(tag, layer_name, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) return ret;
  VqnBlobDimension_ shape;
  GetOutputblobDimension(0, shape, inputs);
  // The highest channel read is group² - 1, so group 3 needs at least 9 channels. The check also
  // runs in the preparation pass, so a bad shape is reported before any computing.
  if (inputs[0]->c < group * group) {
    VQN_LOGE(tag, "input must have %d channels for group %d, get %d", group * group, group, inputs[0]->c);
    return VQN_ERR_INVALID_PARAM;
  }
  return MoveFp32(tag, resource, prepare_only, inputs, outputs, shape, [&](const VqnBuffFp32& from, VqnBuffFp32& to) {
    VqnBuffFp32Proxy in, out;
    // The shuffles work on raw pointers and strides, so both buffers are turned into views first.
    VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(&from, &in);
    VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(&to, &out);
    shuffle(in, out);
  });
}

int VqnPixelShuffle::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                             VqnTensorList& outputs) {
  return Run(kTag, resource, prepare_only, inputs, outputs, [this](auto& in, auto& out) { Shuffle(group, in, out); });
}

// The output generally differs from the input in shape and element order, so one tensor cannot
// serve as both.
int VqnPixelShuffle::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) { return VQN_ERR_NOT_SUPPORTED; }

int VqnPixelShuffleAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                VqnTensorList& outputs) {
  // The vector kernel has the 2x2 pattern built in, so any other group, or a processor without
  // AVX2, takes the scalar path. The choice is made before Run, since the base Forward does its
  // own preparation.
  if (group != 2 || !VqnDevInfo::IsSupportAVX2(nullptr))
    return VqnPixelShuffle::Forward(resource, prepare_only, inputs, outputs);
  return Run(kAvxTag, resource, prepare_only, inputs, outputs,
             [](auto& in, auto& out) { VqnPixelShuffleAVXImpl::pixelShuffleImpl_g2(&in, &out); });
}

int VqnPixelShuffleNhwc4UInt8::ShuffleBytes(const char* tag, const VqnResourcePtr& resource, bool prepare_only,
                                            VqnTensorList& inputs, VqnTensorList& outputs) {
  int ret = PrepareInput(tag, VQN_NHWC4_UINT8, layer_name, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) return ret;
  // MoveBytes reads bytes 0 to group² - 1 of each input pixel, so fewer channels would make it
  // read values that are not part of the tensor.
  if (inputs[0]->c < group * group) {
    VQN_LOGE(tag, "input must have %d channels for group %d, get %d", group * group, group, inputs[0]->c);
    return VQN_ERR_INVALID_PARAM;
  }
  VqnBlobDimension_ shape;
  GetOutputblobDimension(0, shape, inputs);
  std::shared_ptr<VqnBuff> from, to;
  ret = MoveBuffers(tag, VQN_NHWC4_UINT8, resource, prepare_only, inputs, outputs, shape, from, to);
  // In a preparation pass only the shape and buffers are dealt with; no bytes move.
  if (ret != VQN_OK || prepare_only) return ret;
  VqnBuffNhwc4UInt8Proxy in, out;
  // The casts rely on both buffers having been requested as VQN_NHWC4_UINT8 above.
  VqnDataStructProxyInitLogic::InitVqnBuffNhwc4UInt8Proxy(static_cast<const VqnBuffNhwc4UInt8*>(from.get()), &in);
  VqnDataStructProxyInitLogic::InitVqnBuffNhwc4UInt8Proxy(static_cast<const VqnBuffNhwc4UInt8*>(to.get()), &out);
  MoveBytes(group, in, out);
  return VQN_OK;
}

int VqnPixelShuffleNhwc4UInt8::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                       VqnTensorList& outputs) {
  return ShuffleBytes(kUInt8Tag, resource, prepare_only, inputs, outputs);
}

int VqnPixelShuffleAVX2Nhwc4UInt8::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                           VqnTensorList& outputs) {
  return ShuffleBytes(kAvx2UInt8Tag, resource, prepare_only, inputs, outputs);
}

}  // namespace vqn
