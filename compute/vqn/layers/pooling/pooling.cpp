/*
 * Shrinks each plane by taking the maximum or average over sliding windows, or over the whole
 * plane when global_pooling is set. The loaders fill the window, stride and border fields, from
 * which the output shape and the extra memory are worked out. Forward picks the global or windowed
 * route; both call Prepare, which sets up the tensors and hands back float views for the kernel.
 * Borders are never left to the kernel: PadSource first writes a bordered copy into a tensor kept
 * per resource in padded_inputs_. The AVX512 class falls back to the AVX class and that one to the
 * scalar code when the processor lacks the instructions.
 */
#include "compute/vqn/layers/pooling/pooling.h"

#include <cstdlib>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/kernels/borders.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/same_shape.h"
#include "compute/vqn/layers/pooling/pooling_impl.h"
#include "compute/vqn/layers/pooling/pooling_kernel.h"

namespace vqn {

VqnLayerPtr create_VqnPooling() { return CreateLayer<VqnPooling>(); }
VqnLayerPtr create_VqnPoolingAVX() { return CreateLayer<VqnPoolingAVX>(); }
VqnLayerPtr create_VqnPoolingAVX512() { return CreateLayer<VqnPoolingAVX512>(); }
VqnLayerPtr create_VqnPoolingINT8() { return CreateLayer<VqnPoolingINT8, true>(); }

std::span<const VqnLayerRow> PoolingRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnPooling, {"Pooling"}},
      {VQNRUNNINGMODE_AVX, create_VqnPoolingAVX, {"Pooling"}},
      {VQNRUNNINGMODE_AVX512, create_VqnPoolingAVX512, {"Pooling"}},
      {VQNRUNNINGMODE_C_INT8, create_VqnPoolingINT8, {"Pooling"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnPooling";
constexpr const char* kTagAvx = "vqn.VqnPoolingAVX";
constexpr const char* kTagAvx512 = "vqn.VqnPoolingAVX512";

}  // namespace

// Copies the window settings for the kernels but sets pad to 0, because the windowed route has
// already put the border into the source tensor. Passing the layer's own pad would count the
// border twice.
VqnPoolingAVXImpl::VqnPoolingAVXImpl(const VqnPooling& layer)
    : pooling_type(layer.pooling_type),
      kernel(layer.kernel),
      kernel_w(layer.kernel_w),
      kernel_h(layer.kernel_h),
      stride(layer.stride),
      stride_w(layer.stride_w),
      stride_h(layer.stride_h),
      pad(0),
      global(layer.global_pooling) {}

VqnPoolingAVX512Impl::VqnPoolingAVX512Impl(const VqnPooling& layer) : impl(layer) {}

int VqnPooling::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& p = layer["layer_param"];
  auto read = [&](const char* key, int32_t& field) {
    // A missing or non-integer key returns false and leaves the field alone, so the same helper
    // serves both for required keys and for trying the short form before the long one.
    if (!p[key].isInt()) return false;
    field = p[key].asInt();
    return true;
  };
  if (!read("pooling_type", pooling_type)) return VQN_ERR_MODEL_PARAM;
  // A single kernel_size takes precedence; the separate width and height are looked up only when
  // it is absent.
  if (read("kernel_size", kernel_w)) {
    kernel_h = kernel = kernel_w;
  } else {
    if (!read("kernel_w", kernel_w) || !read("kernel_h", kernel_h)) return VQN_ERR_MODEL_PARAM;
    // kernel holds a size only for square windows; a 3x5 window sets it to 0, and the true sizes
    // are in kernel_w and kernel_h. stride follows the same rule below.
    kernel = kernel_w == kernel_h ? kernel_w : 0;
  }
  if (read("stride", stride_w)) {
    stride_h = stride = stride_w;
  } else {
    if (!read("stride_w", stride_w) || !read("stride_h", stride_h)) return VQN_ERR_MODEL_PARAM;
    stride = stride_w == stride_h ? stride_w : 0;
  }
  if (read("pad", pad)) {
    pad_top = pad_left = pad_bottom = pad_right = pad;
  } else {
    if (!read("pad_h_begin", pad_top) || !read("pad_w_begin", pad_left) || !read("pad_h_end", pad_bottom) ||
        !read("pad_w_end", pad_right))
      return VQN_ERR_MODEL_PARAM;
    // Here pad is only a flag that some side has a border, not a size. With pad_h_begin 2 and the
    // other sides 0 it becomes 1, so code that needs amounts must use the four side fields.
    pad = pad_top > 0 || pad_left > 0 || pad_bottom > 0 || pad_right > 0 ? 1 : 0;
  }
  int32_t global = 0;
  if (!read("global_pooling", global)) return VQN_ERR_MODEL_PARAM;
  // The key is required, and only the value 1 switches global pooling on.
  global_pooling = global == 1;
  return VQN_OK;
}

int VqnPooling::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  // The text form has one number each for type, window, stride, border and global flag, so it can
  // describe only square windows and equal borders. Tokens beyond the fifth stay in the list.
  if (tokens.size() < 5) return VQN_ERR_MODEL_PARAM;
  int32_t values[5];
  for (int32_t& value : values) {
    value = static_cast<int32_t>(std::strtol(tokens.front().c_str(), nullptr, 10));
    tokens.pop_front();
  }
  pooling_type = values[0];
  kernel = kernel_w = kernel_h = values[1];
  stride = stride_w = stride_h = values[2];
  pad = pad_top = pad_left = pad_bottom = pad_right = values[3];
  global_pooling = values[4] == 1;
  return VQN_OK;
}

int VqnPooling::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.empty()) return VQN_ERR_INVALID_PARAM;
  const VqnTensor& in = *inputs[0];
  // Global pooling gives one value per plane, so window, stride and border are not even checked.
  if (global_pooling) {
    dimension = {in.n, in.c, 1, 1};
    return VQN_OK;
  }
  bool padded = pad > 0;
  // The sums are made in 64 bits so that a large input plus its borders cannot overflow. The side
  // amounts count only when pad is positive, matching the test in PadSource.
  int64_t w = int64_t{in.w} + (padded ? int64_t{pad_left} + pad_right : 0);
  int64_t h = int64_t{in.h} + (padded ? int64_t{pad_top} + pad_bottom : 0);
  // A window that cannot be placed once, or a step of zero, gives no output.
  bool placeable = kernel_w >= 1 && kernel_h >= 1 && stride_w >= 1 && stride_h >= 1 && w >= kernel_w && h >= kernel_h &&
                   (!padded || (pad_left >= 0 && pad_right >= 0 && pad_top >= 0 && pad_bottom >= 0));
  if (!placeable) {
    VQN_LOGE(kTag, "window %dx%d, stride %dx%d does not fit %lldx%lld, layer:%s", kernel_h, kernel_w, stride_h,
             stride_w, static_cast<long long>(h), static_cast<long long>(w), layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  // The division rounds down, so columns that do not fill another step are dropped. A width of 8
  // with window 3 and stride 2 gives 5 / 2 + 1 = 3 windows, starting at 0, 2 and 4, and column 7
  // is not covered.
  dimension = {in.n, in.c, static_cast<int32_t>((h - kernel_h) / stride_h + 1),
               static_cast<int32_t>((w - kernel_w) / stride_w + 1)};
  return VQN_OK;
}

int VqnPooling::SyncParamToDev() {
  padded_inputs_.Clear();
  return VQN_OK;
}

int VqnPooling::SyncParamToDev(const VqnResourcePtr& resource) {
  padded_inputs_.For(resource, true);
  return VQN_OK;
}

int VqnPooling::Clear() {
  padded_inputs_.Clear();
  return VQN_OK;
}

int VqnPooling::GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs,
                                           VqnTensorList& outputs, bool in_place,
                                           VqnCalcResourceRequirement& requirement) {
  int ret = VqnLayer::GetCalcResourceRequirement(resource, inputs, outputs, in_place, requirement);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "VqnLayer::GetCalcResourceRequirement failed, ret:%d", ret);
    return ret;
  }
  // Only windowed pooling with a border needs a second tensor, so in the other cases the base
  // class figure stands.
  if (global_pooling || pad <= 0) return VQN_OK;
  if (inputs.empty() || !inputs[0]) return VQN_ERR_INVALID_PARAM;
  const VqnTensor& in = *inputs[0];
  // This is the same tensor that PadSource later fills, looked up by the same resource.
  VqnTensor& padded = *padded_inputs_.For(resource)[0];
  // SetDimension takes width before height and the channels last, unlike the n, c, h, w order of
  // the shapes above.
  padded.SetDimension(in.n, in.w + pad_left + pad_right, in.h + pad_top + pad_bottom, in.c);
  VqnCalcResourceRequirement own;
  if ((ret = padded.CalcRequirement(perfer_input_data_type(), own)) != VQN_OK) {
    VQN_LOGE(kTag, "calc final bot1 failed, ret:%d", ret);
    return ret;
  }
  // The bordered copy comes on top of the inputs and outputs, so its size is added to the base
  // figure and does not replace it.
  requirement.tensorBytes += own.tensorBytes;
  return VQN_OK;
}

int VqnPooling::PadSource(const char* tag, int32_t type, const VqnResourcePtr& resource, bool prepare_only,
                          VqnTensorList& inputs, std::shared_ptr<VqnTensor>& source) {
  // Without a border the input itself is the source and nothing is copied.
  source = inputs[0];
  if (pad <= 0) return VQN_OK;
  std::shared_ptr<VqnTensor> padded = padded_inputs_.For(resource)[0];
  // The border is filled with 0.0f for both pooling types, and the kernel, which is given pad 0,
  // cannot tell it from real data. The layout in type must be the one the kernel reads.
  int ret = CreateTensorWithConstValueBorder(resource, prepare_only, inputs[0], padded, pad_top, pad_left, pad_bottom,
                                             pad_right, 0.0f, cpu_thread_size, type);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "generate data failed, ret:%d", ret);
    return ret;
  }
  source = padded;
  return VQN_OK;
}

// Does everything that comes before the kernel. The caller must test compute, not just the result:
// it becomes true only when both views are filled, and it stays false with VQN_OK in a preparation
// pass or for an unsupported pooling type.
int VqnPooling::Prepare(const char* tag, int32_t type, bool windowed, const VqnResourcePtr& resource, bool prepare_only,
                        VqnTensorList& inputs, VqnTensorList& outputs, VqnBuffFp32Proxy& in, VqnBuffFp32Proxy& out,
                        bool& compute) {
  compute = false;
  if (inputs.empty() || outputs.empty()) return VQN_ERR_INVALID_PARAM;
  int ret = GenerateBlobData(type, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "generate data failed, ret:%d", ret);
    return ret;
  }
  std::shared_ptr<VqnTensor> source = inputs[0];
  // Global pooling passes windowed as false, so a border set on the layer has no effect on it.
  if (windowed && (ret = PadSource(tag, type, resource, prepare_only, inputs, source)) != VQN_OK) return ret;
  // The bordered tensor is handled before this exit, so a preparation pass covers it as well as
  // the output.
  if (prepare_only) return VQN_OK;
  if (pooling_type != VQN_POOLING_MAX && pooling_type != VQN_POOLING_AVERAGE) {
    VQN_LOGE(tag, " unsupported pooling type:%d", pooling_type);
    return VQN_OK;
  }
  std::shared_ptr<VqnBuff> input, output;
  // Reads from source, which is the bordered copy if one was made, and not from inputs[0].
  if ((ret = source->GetDataBuff2Read(type, input)) != VQN_OK) {
    VQN_LOGE(tag, "get data buff to read failed");
    return ret;
  }
  if ((ret = outputs[0]->GetDataBuff2Write(type, output)) != VQN_OK) {
    VQN_LOGE(tag, "get data buff to write failed");
    return ret;
  }
  InitView(input.get(), &in);
  InitView(output.get(), &out);
  compute = true;
  return VQN_OK;
}

int VqnPooling::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                        VqnTensorList& outputs) {
  return global_pooling ? PoolingGlobal(resource, prepare_only, inputs, outputs)
                        : PoolingCommon(resource, prepare_only, inputs, outputs);
}

int VqnPooling::PoolingGlobal(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                              VqnTensorList& outputs) {
  VqnBuffFp32Proxy in, out;
  bool compute = false;
  int ret = Prepare(kTag, VQN_FP32_NCHW, false, resource, prepare_only, inputs, outputs, in, out, compute);
  // The cast is reached only after Prepare has accepted pooling_type as maximum or average.
  if (compute) lanes::GlobalPool<lanes::Scalar>(in, out, static_cast<lanes::PoolKind>(pooling_type));
  return ret;
}

int VqnPooling::PoolingCommon(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                              VqnTensorList& outputs) {
  VqnBuffFp32Proxy in, out;
  bool compute = false;
  int ret = Prepare(kTag, VQN_FP32_NCHW, true, resource, prepare_only, inputs, outputs, in, out, compute);
  if (compute) lanes::WindowPool<lanes::Scalar>(in, out, VqnPoolingAVXImpl(*this), false);
  return ret;
}

int VqnPoolingAVX::PoolingGlobal(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                 VqnTensorList& outputs) {
  // The fallback comes before Prepare because the base method runs its own; preparing here first
  // would do the work twice.
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnPooling::PoolingGlobal(resource, prepare_only, inputs, outputs);
  VqnBuffFp32Proxy in, out;
  bool compute = false;
  int ret = Prepare(kTagAvx, VQN_FP32_NCHW, false, resource, prepare_only, inputs, outputs, in, out, compute);
  if (!compute) return ret;
  return VqnPoolingAVXImpl(*this).PoolingGlobal_avx(&in, &out, cpu_thread_size);
}

int VqnPoolingAVX::PoolingCommon(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                 VqnTensorList& outputs) {
  bool avx2 = VqnDevInfo::IsSupportAVX2(nullptr);
  // Past this line avx2 is true, so the kernel below is always told that AVX2 is present.
  if (!avx2) return VqnPooling::PoolingCommon(resource, prepare_only, inputs, outputs);
  VqnBuffFp32Proxy in, out;
  bool compute = false;
  int ret = Prepare(kTagAvx, VQN_FP32_NCHW, true, resource, prepare_only, inputs, outputs, in, out, compute);
  if (!compute) return ret;
  return VqnPoolingAVXImpl(*this).PoolingCommon_avx(&in, &out, avx2, cpu_thread_size);
}

int VqnPoolingAVX512::PoolingGlobal(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                    VqnTensorList& outputs) {
  // The check must come before Prepare, since this class asks for the VQN_FP32_NCHW_X16 layout
  // while the classes it falls back to use VQN_FP32_NCHW.
  if (!VqnDevInfo::IsSupportAVX512(nullptr))
    return VqnPoolingAVX::PoolingGlobal(resource, prepare_only, inputs, outputs);
  VqnBuffFp32Proxy in, out;
  bool compute = false;
  int ret = Prepare(kTagAvx512, VQN_FP32_NCHW_X16, false, resource, prepare_only, inputs, outputs, in, out, compute);
  if (!compute) return ret;
  return VqnPoolingAVX512Impl(*this).PoolingGlobal_avx512(&in, &out, cpu_thread_size);
}

int VqnPoolingAVX512::PoolingCommon(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                    VqnTensorList& outputs) {
  if (!VqnDevInfo::IsSupportAVX512(nullptr))
    return VqnPoolingAVX::PoolingCommon(resource, prepare_only, inputs, outputs);
  VqnBuffFp32Proxy in, out;
  bool compute = false;
  // The type given here also reaches PadSource, so the bordered copy is made in the same layout
  // that the AVX512 kernel reads.
  int ret = Prepare(kTagAvx512, VQN_FP32_NCHW_X16, true, resource, prepare_only, inputs, outputs, in, out, compute);
  if (!compute) return ret;
  return VqnPoolingAVX512Impl(*this).PoolingCommon_avx512(&in, &out, cpu_thread_size);
}

}  // namespace vqn
