/*
 * Scales negative elements by loaded slopes, in one layer class per instruction set or data
 * layout. Loading comes first: a parameter loader sets num_slope, then LoadBin sizes and fills the
 * slopes from it. At run time a forward method asks for its data type through the same-shape
 * helpers, whose callback runs CheckSlopes before the kernel. The AVX forms test the CPU first and
 * fall back to a simpler class, and the NC4HW4 form works from its own padded copy of the slopes.
 */
#include "compute/vqn/layers/prelu/prelu.h"

#include <cstdlib>
#include <span>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/kernels/prelu_nc4hw4.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layer/weight_reader.h"
#include "compute/vqn/layers/common/same_shape.h"
#include "compute/vqn/layers/prelu/prelu_kernel.h"

namespace vqn {

VqnLayerPtr create_VqnPReLU() { return CreateLayer<VqnPReLU>(); }
VqnLayerPtr create_VqnPReLUAVX() { return CreateLayer<VqnPReLUAVX>(); }
VqnLayerPtr create_VqnPReLUAVX512() { return CreateLayer<VqnPReLUAVX512>(); }
VqnLayerPtr create_VqnPReLUAVXNc4hw4() { return CreateLayer<VqnPReLUAVXNc4hw4>(); }
VqnLayerPtr create_VqnPReLUINT8() { return CreateLayer<VqnPReLUINT8, true>(); }

std::span<const VqnLayerRow> PReLURows() {
  // All rows share one layer name, so the running mode tells the forms apart. The array is static
  // because the returned span only points at it.
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnPReLU, {"PReLU"}},
      {VQNRUNNINGMODE_AVX, create_VqnPReLUAVX, {"PReLU"}},
      {VQNRUNNINGMODE_AVX512, create_VqnPReLUAVX512, {"PReLU"}},
      {VQNRUNNINGMODE_AVX_NC4HW4, create_VqnPReLUAVXNc4hw4, {"PReLU"}},
      {VQNRUNNINGMODE_C_INT8, create_VqnPReLUINT8, {"PReLU"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnPReLU";

// Gives 0 for an empty list or a null first tensor. CheckSlopes then accepts whatever slopes are
// loaded, as there are no channels to cover.
int ChannelsOf(const VqnTensorList& tensors) { return tensors.empty() || !tensors[0] ? 0 : tensors[0]->c; }

}  // namespace

int VqnPReLU::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& value = layer["layer_param"]["num_slope"];
  // A missing num_slope reads as null and fails isInt, so the key is required and must be at least
  // 1.
  if (!value.isInt() || value.asInt() < 1) return VQN_ERR_MODEL_PARAM;
  num_slope = value.asInt();
  return VQN_OK;
}

int VqnPReLU::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  if (tokens.empty()) return VQN_ERR_MODEL_PARAM;
  char* end = nullptr;
  long count = std::strtol(tokens.front().c_str(), &end, 10);
  tokens.pop_front();
  // The slopes are counted before they are read: none, or more than a channel count can be, is malformed.
  if (*end != '\0' || count < 1 || count > (1 << 24)) {
    VQN_LOGE(kTag, "num_slope %ld is invalid, layer:%s", count, layer_name.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  num_slope = static_cast<int32_t>(count);
  return VQN_OK;
}

// One of the parameter loaders must have run before this, because num_slope sets both the size of
// the buffer and the number of floats taken from the stream.
int VqnPReLU::LoadBin(std::istream& weights) {
  slopes.reset(new float[num_slope]);
  return ReadWeights<float>(weights, std::span(slopes.get(), num_slope), kTag);
}

// Guards the kernels against reading past the slope array. It is called from the forward callbacks
// because the channel count is only known once there is a tensor.
int VqnPReLU::CheckSlopes(int32_t channels, const char* tag) const {
  if (!slopes) {
    VQN_LOGE(tag, "no slopes loaded, layer:%s", layer_name.c_str());
    return VQN_ERR_INTERNAL;
  }
  // A single slope serves any number of channels. Otherwise surplus slopes are accepted but a
  // shortage is not: for 32 channels, 64 slopes pass and 16 fail.
  if (num_slope == 1 || num_slope >= channels) return VQN_OK;
  VQN_LOGE(tag, "%d slopes for %d channels, layer:%s", num_slope, channels, layer_name.c_str());
  return VQN_ERR_INVALID_PARAM;
}

int VqnPReLU::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                      VqnTensorList& outputs) {
  return RunSameShape(*this, kTag, VQN_FP32_NCHW, resource, prepare_only, inputs, outputs, [&](auto& in, auto& out) {
    int ret = CheckSlopes(out.c, kTag);
    return ret != VQN_OK ? ret : lanes::PReluKernel<lanes::Scalar>(in, out, num_slope, slopes.get());
  });
}

int VqnPReLU::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  // Input and output views go to the same kernel as in Forward, so both forms compute alike.
  return RunSameShapeInPlace(*this, kTag, VQN_FP32_NCHW, resource, prepare_only, tensors, [&](auto& in, auto& out) {
    int ret = CheckSlopes(out.c, kTag);
    return ret != VQN_OK ? ret : lanes::PReluKernel<lanes::Scalar>(in, out, num_slope, slopes.get());
  });
}

int VqnPReLUAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                         VqnTensorList& outputs) {
  // The CPU is tested on every call, and the plain version takes over with the same arguments, so
  // a layer created for AVX still works on a machine without AVX2.
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnPReLU::Forward(resource, prepare_only, inputs, outputs);
  constexpr const char* tag = "vqn.VqnPReLUAVX";
  return RunSameShape(*this, tag, VQN_FP32_NCHW, resource, prepare_only, inputs, outputs, [&](auto& in, auto& out) {
    int ret = CheckSlopes(out.c, tag);
    return ret != VQN_OK ? ret : VqnPReLUAVXImpl::Forward_avx(&in, &out, num_slope, slopes.get(), cpu_thread_size);
  });
}

int VqnPReLUAVX::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnPReLU::ForwardInplace(resource, prepare_only, tensors);
  constexpr const char* tag = "vqn.VqnPReLUAVX";
  // The first view is ignored: the in-place kernel reads and writes through the second one alone.
  return RunSameShapeInPlace(*this, tag, VQN_FP32_NCHW, resource, prepare_only, tensors, [&](auto&, auto& view) {
    int ret = CheckSlopes(view.c, tag);
    return ret != VQN_OK ? ret : VqnPReLUAVXImpl::ForwardInplace_avx(&view, num_slope, slopes.get(), cpu_thread_size);
  });
}

int VqnPReLUAVX512::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                            VqnTensorList& outputs) {
  // Falls back one level only; the AVX version makes its own AVX2 test and may pass the call on to
  // the plain one. The fallback also asks for VQN_FP32_NCHW instead of the X16 type requested
  // below.
  if (!VqnDevInfo::IsSupportAVX512(nullptr)) return VqnPReLUAVX::Forward(resource, prepare_only, inputs, outputs);
  constexpr const char* tag = "vqn.VqnPReLUAVX512";
  return RunSameShape(*this, tag, VQN_FP32_NCHW_X16, resource, prepare_only, inputs, outputs, [&](auto& in, auto& out) {
    int ret = CheckSlopes(out.c, tag);
    return ret != VQN_OK ? ret
                         : VqnPReLUAVX512Impl::Forward_avx512(&in, &out, num_slope, slopes.get(), cpu_thread_size);
  });
}

int VqnPReLUAVX512::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  if (!VqnDevInfo::IsSupportAVX512(nullptr)) return VqnPReLUAVX::ForwardInplace(resource, prepare_only, tensors);
  constexpr const char* tag = "vqn.VqnPReLUAVX512";
  return RunSameShapeInPlace(*this, tag, VQN_FP32_NCHW_X16, resource, prepare_only, tensors, [&](auto&, auto& view) {
    int ret = CheckSlopes(view.c, tag);
    return ret != VQN_OK ? ret
                         : VqnPReLUAVX512Impl::ForwardInplace_avx512(&view, num_slope, slopes.get(), cpu_thread_size);
  });
}

// Rebuilds the padded copy from scratch, so it must be called again whenever the slopes change
// after a copy exists. Without slopes the copy stays empty and the call still succeeds;
// CheckSlopes reports the problem later.
int VqnPReLUAVXNc4hw4::SyncParamToDev() {
  block_slopes_.clear();
  if (!slopes) return VQN_OK;
  block_slopes_.assign(slopes.get(), slopes.get() + num_slope);
  // Rounds the length up to a multiple of four: 6 slopes become (6 + 3) / 4 * 4 = 8, the last two
  // being zero. A single slope also grows to four entries, with zeros after the first, which is
  // why the kernel is given the unpadded num_slope as well.
  block_slopes_.resize((block_slopes_.size() + 3) / 4 * 4, 0.0f);
  return VQN_OK;
}

int VqnPReLUAVXNc4hw4::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                               VqnTensorList& outputs) {
  // The fallback skips the AVX class and uses the unpadded slopes, so this test can come before
  // the padded copy is built.
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnPReLU::Forward(resource, prepare_only, inputs, outputs);
  constexpr const char* tag = "vqn.VqnPReLUAVXNc4hw4";
  // Builds the copy on first use if SyncParamToDev has not been called. The result can be ignored,
  // since that method returns VQN_OK on both of its paths; missing slopes are caught by
  // CheckSlopes before the kernel gets the pointer.
  if (block_slopes_.empty()) SyncParamToDev();
  return RunSameShape<VqnBuffFp32Nc4hw4Proxy>(
      *this, tag, VQN_FP32_NC4HW4, resource, prepare_only, inputs, outputs, [&](auto& in, auto& out) {
        // The count is taken from the tensor rather than from the block view, because CheckSlopes
        // compares it with the unpadded number of slopes.
        int ret = CheckSlopes(ChannelsOf(outputs), tag);
        return ret != VQN_OK
                   ? ret
                   : VqnPReLUAVXNc4hw4Impl::Forward_avx(&in, &out, num_slope, block_slopes_.data(), cpu_thread_size);
      });
}

int VqnPReLUAVXNc4hw4::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnPReLU::ForwardInplace(resource, prepare_only, tensors);
  constexpr const char* tag = "vqn.VqnPReLUAVXNc4hw4";
  if (block_slopes_.empty()) SyncParamToDev();
  return RunSameShapeInPlace<VqnBuffFp32Nc4hw4Proxy>(
      *this, tag, VQN_FP32_NC4HW4, resource, prepare_only, tensors, [&](auto&, auto& view) {
        int ret = CheckSlopes(ChannelsOf(tensors), tag);
        return ret != VQN_OK
                   ? ret
                   : VqnPReLUAVXNc4hw4Impl::ForwardInplace_avx(&view, num_slope, block_slopes_.data(), cpu_thread_size);
      });
}

// Without int8 weights the stream holds floats and the base class reads them. Otherwise num_slope
// bytes are read, and the weight scales must already be in place for converting them.
int VqnPReLUINT8::LoadBin(std::istream& weights) {
  if (!int8_weights) return VqnPReLU::LoadBin(weights);
  constexpr const char* tag = "vqn.VqnPReLUINT8";
  int8_slopes.reset(new int8_t[num_slope]);
  int ret = ReadWeights<int8_t>(weights, std::span(int8_slopes.get(), num_slope), tag);
  if (ret != VQN_OK) return ret;
  // The float computation needs the slopes back: q / scale, with one scale for all or one per slope.
  size_t scales = weight_scale_count;
  // Zero scales fail too, as num_slope is at least 1 after loading. The test precedes the
  // allocation below, so a bad table leaves the float slopes as they were.
  if (!weight_scales || (scales != 1 && scales < static_cast<size_t>(num_slope))) {
    VQN_LOGE(tag, "%zu weight scales for %d int8 slopes, layer:%s", scales, num_slope, layer_name.c_str());
    return VQN_ERR_QUANT_TABLE;
  }
  slopes.reset(new float[num_slope]);
  // A byte of 25 with a scale of 100 becomes the slope 0.25. The cast-free division is done in
  // float, and with a single scale index 0 is used for every slope.
  for (int32_t i = 0; i < num_slope; ++i) slopes[i] = int8_slopes[i] / weight_scales[scales == 1 ? 0 : i];
  return VQN_OK;
}

}  // namespace vqn
