/*
 * Joins tensors along channels, rows or columns, and avoids the copy when it can.
 * AdjustTensorMemory, through PlaceInputs, points each input's buffer at its slice of the output;
 * when a later Run finds the inputs lying there in order, it only marks the output valid, and
 * otherwise it allocates and copies. The map consecutive_ keeps, per resource, whether the last
 * Run took that short path, and PlaceInputs reads it to skip work. The NC4HW4 class joins channels
 * in four-channel blocks and leaves the other axes to the plain form.
 */
#include "compute/vqn/layers/concat/concat.h"

#include <cstring>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/kernels/pack_c4.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/runtime/rt_resource.h"

namespace vqn {

VqnLayerPtr create_VqnConcat() { return CreateLayer<VqnConcat>(); }
VqnLayerPtr create_VqnConcatAVX512() { return CreateLayer<VqnConcatAVX512>(); }
VqnLayerPtr create_VqnConcatAVXNc4hw4() { return CreateLayer<VqnConcatAVXNc4hw4>(); }
VqnLayerPtr create_VqnConcatINT8() { return CreateLayer<VqnConcatINT8, true>(); }

std::span<const VqnLayerRow> ConcatRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnConcat, {"Concat"}},
      {VQNRUNNINGMODE_AVX512, create_VqnConcatAVX512, {"Concat"}},
      {VQNRUNNINGMODE_AVX_NC4HW4, create_VqnConcatAVXNc4hw4, {"Concat"}},
      {VQNRUNNINGMODE_C_INT8, create_VqnConcatINT8, {"Concat"}},
  };
  return kRows;
}

namespace {

// Positions in the order n, c, h, w. Position 0, joining whole images, is refused by
// GetOutputblobDimension.
constexpr int32_t kChannels = 1;
constexpr int32_t kRows = 2;
constexpr int32_t kColumns = 3;

}  // namespace

// A missing axis keeps the value the layer already has, while one that is not a whole number, such
// as 1.5 or a string, is an error. The range is tested later, in GetOutputblobDimension.
int VqnConcat::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& value = layer["layer_param"]["axis"];
  if (value.isNull()) return VQN_OK;
  if (!value.isInt()) return VQN_ERR_MODEL_PARAM;
  axis = value.asInt();
  return VQN_OK;
}

// Sums the joined extent and takes the others from input 0 without comparing them; Run does that.
// On axis 1, inputs of 1 x 16 x 8 x 8 and 1 x 8 x 8 x 8 give 1 x 24 x 8 x 8.
int VqnConcat::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.empty()) return VQN_ERR_INVALID_PARAM;
  if (axis < kChannels || axis > kColumns) {
    VQN_LOGE("vqn.VqnConcat", "axis %d is not one of 1, 2, 3, layer:%s", axis, layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  const VqnTensor& first = *inputs[0];
  dimension = {first.n, first.c, first.h, first.w};
  int32_t& joined = axis == kChannels ? dimension.c : axis == kRows ? dimension.h : dimension.w;
  // Cleared because the loop counts input 0 again.
  joined = 0;
  for (const auto& input : inputs) joined += axis == kChannels ? input->c : axis == kRows ? input->h : input->w;
  return VQN_OK;
}

int VqnConcat::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                       VqnTensorList& outputs) {
  return Run("vqn.VqnConcat", VQN_FP32_NCHW, resource, prepare_only, inputs, outputs);
}

int VqnConcatAVX512::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                             VqnTensorList& outputs) {
  return Run("vqn.VqnConcatAVX512", VQN_FP32_NCHW_X16, resource, prepare_only, inputs, outputs);
}

int VqnConcat::Run(const char* tag, int32_t type, const VqnResourcePtr& resource, bool prepare_only,
                   VqnTensorList& inputs, VqnTensorList& outputs) {
  if (inputs.empty() || outputs.empty()) return VQN_ERR_INVALID_PARAM;
  // Looking up a resource for the first time adds its entry. The reference stays good because
  // nothing below changes the map.
  bool& in_place = consecutive_[resource.get()];
  bool consecutive = false;
  // A virtual call, so the AVX-512 class looks for its own buffer type.
  int ret = IsConsecutive(inputs, outputs, consecutive);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "error in IsConsecutive, ret:%d", ret);
    return ret;
  }
  in_place = consecutive;
  // The inputs already fill the output's memory, so nothing is allocated or copied, in the
  // preparation pass either.
  if (consecutive) return outputs[0]->MarkValid(type);
  ret = GenerateBlobData(type, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "gen data failed, rets:%d", ret);
    return ret;
  }
  const VqnTensor& first = *inputs[0];
  for (size_t i = 0; i < inputs.size(); ++i) {
    const VqnTensor& in = *inputs[i];
    // Every image of every input lands in the output, so the batches must agree too.
    bool fits = in.n == first.n && (axis == kChannels || in.c == first.c) && (axis == kRows || in.h == first.h) &&
                (axis == kColumns || in.w == first.w);
    // The joined axis is exempt from its own comparison: on axis 2, heights 4 and 6 may meet, but
    // widths 8 and 9 may not. The output was sized from input 0, so a wider input would be copied
    // past its place.
    if (!fits) {
      VQN_LOGE(tag, "concat wrong enter [axis: %d] !!bot[%d][%d,%d,%d,%d] bot[0][%d,%d,%d,%d]", axis,
               static_cast<int>(i), in.n, in.c, in.h, in.w, first.n, first.c, first.h, first.w);
      return VQN_ERR_INTERNAL;
    }
  }
  // The shape test stands above this return, so a mismatch already fails in the preparation pass.
  if (prepare_only) return VQN_OK;
  std::shared_ptr<VqnBuff> output;
  if ((ret = outputs[0]->GetDataBuff2Write(type, output)) != VQN_OK) {
    VQN_LOGE(tag, "get data buff to write failed");
    return ret;
  }
  auto& to = static_cast<VqnBuffFp32&>(*output);
  // Counted in units of the joined axis: channels, rows or columns already filled.
  int32_t offset = 0;
  for (auto& input : inputs) {
    std::shared_ptr<VqnBuff> buffer;
    if ((ret = input->GetDataBuff2Read(type, buffer)) != VQN_OK) {
      VQN_LOGE(tag, "get data buff to read failed");
      return ret;
    }
    const auto& from = static_cast<const VqnBuffFp32&>(*buffer);
    // Only the joined axis is shifted. On axis 3, after an input 5 wide, the next one's rows start
    // at x0 = 5 while k0 and y0 stay 0.
    int32_t k0 = axis == kChannels ? offset : 0, y0 = axis == kRows ? offset : 0, x0 = axis == kColumns ? offset : 0;
    // Copies row by row through each buffer's own strides, because input and output may space
    // their rows and planes differently. Only w floats move, so row padding is left alone.
    for (int32_t i = 0; i < from.n; ++i)
      for (int32_t k = 0; k < from.c; ++k)
        for (int32_t y = 0; y < from.h; ++y)
          std::memcpy(to.data_ptr + i * to.batch_stride + (k + k0) * to.plane_stride + (y + y0) * to.row_stride + x0,
                      from.data_ptr + i * from.batch_stride + k * from.plane_stride + y * from.row_stride,
                      sizeof(float) * from.w);
    offset += axis == kChannels ? from.c : axis == kRows ? from.h : from.w;
  }
  return VQN_OK;
}

int VqnConcat::IsConsecutive(const VqnTensorList& inputs, const VqnTensorList& outputs, bool& consecutive) {
  return IsConsecutiveAs(VQN_FP32_NCHW, inputs, outputs, consecutive);
}

int VqnConcatAVX512::IsConsecutive(const VqnTensorList& inputs, const VqnTensorList& outputs, bool& consecutive) {
  return IsConsecutiveAs(VQN_FP32_NCHW_X16, inputs, outputs, consecutive);
}

// Answers through `consecutive` alone: a test that fails returns VQN_OK with false, and Run then
// copies. The preferred-type test keeps out a class that inherits this method but works in another
// type.
int VqnConcat::IsConsecutiveAs(int32_t type, const VqnTensorList& inputs, const VqnTensorList& outputs,
                               bool& consecutive) {
  consecutive = false;
  if (axis != kChannels || perfer_input_data_type() != type || inputs.empty() || outputs.empty() || !outputs[0])
    return VQN_OK;
  VqnTensor& out = *outputs[0];
  std::shared_ptr<VqnBuff> output;
  // With several images the output holds image 0 of all the inputs before image 1, while each
  // input keeps its own images together, so the slices could not be contiguous.
  if (out.n > 1 || out.GetDataBuff(type, output) != VQN_OK) return VQN_OK;
  // The output must still have the shape the inputs give it, and each input its place.
  VqnBlobDimension_ shape{};
  if (GetOutputblobDimension(0, shape, inputs) != VQN_OK || shape.n != out.n || shape.c != out.c || shape.h != out.h ||
      shape.w != out.w)
    return VQN_OK;
  const float* position = static_cast<const VqnBuffFp32&>(*output).data_ptr;
  for (const auto& input : inputs) {
    std::shared_ptr<VqnBuff> buffer;
    // The input's data must also be valid in this type; the right address alone could hold
    // outdated values.
    if (!input || input->n != out.n || input->h != out.h || input->w != out.w || !input->IsDataTypeValid(type) ||
        input->GetDataBuff(type, buffer) != VQN_OK)
      return VQN_OK;
    const auto& piece = static_cast<const VqnBuffFp32&>(*buffer);
    // Each input must start where the one before it ended. With batch strides of 768 and 256
    // floats, the second must lie exactly 768 floats into the output.
    if (piece.data_ptr != position) return VQN_OK;
    position += piece.batch_stride;
  }
  consecutive = true;
  return VQN_OK;
}

int VqnConcat::AdjustTensorMemory(const VqnResourcePtr& resource, VqnTensorList& tensors) {
  return PlaceInputs("vqn.VqnConcat", VQN_FP32_NCHW, resource, tensors);
}

int VqnConcatAVX512::AdjustTensorMemory(const VqnResourcePtr& resource, VqnTensorList& tensors) {
  return PlaceInputs("vqn.VqnConcatAVX512", VQN_FP32_NCHW_X16, resource, tensors);
}

// Prepares the copy-free path: once an input's buffer points into the output, whatever is written
// to that buffer lands in its final place. `tensors` is indexed by blob id. Cases that cannot be
// placed return VQN_OK, leaving Run to copy.
int VqnConcat::PlaceInputs(const char* tag, int32_t type, const VqnResourcePtr& resource, VqnTensorList& tensors) {
  if (axis != kChannels || perfer_input_data_type() != type || output_blob_ids.empty()) return VQN_OK;
  auto tensor_at = [&](int32_t id) -> std::shared_ptr<VqnTensor> {
    return id >= 0 && static_cast<size_t>(id) < tensors.size() ? tensors[static_cast<size_t>(id)] : nullptr;
  };
  auto out = tensor_at(output_blob_ids[0]);
  if (!out) return VQN_OK;
  std::shared_ptr<VqnBuff> output;
  int ret = out->GetDataBuff(type, output);
  bool& in_place = consecutive_[resource.get()];
  // Without an output buffer an earlier short path no longer holds, so the mark is cleared before
  // the next line can rely on it.
  if (ret == VQN_ERR_NO_DATA) in_place = false;
  if (in_place || out->n > 1 || input_blob_ids.empty()) return VQN_OK;
  if (ret == VQN_ERR_NO_DATA) return VQN_OK;
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "AdjustTensorMemory failed, ret:%d", ret);
    return ret;
  }
  // Only inputs that fill the output exactly, each once, are placed: anything else would write past it.
  VqnTensorList inputs;
  int64_t channels = 0;
  for (int32_t id : input_blob_ids) {
    auto input = tensor_at(id);
    if (!input || input == out || input->n != out->n || input->h != out->h || input->w != out->w) return VQN_OK;
    for (const auto& seen : inputs)
      if (seen == input) return VQN_OK;
    inputs.push_back(input);
    channels += input->c;
  }
  // The channel counts must add up exactly: 16 and 8 fit an output of 24, but not one of 32.
  if (channels != out->c) return VQN_OK;
  auto& whole = static_cast<VqnBuffFp32&>(*output);
  float* position = whole.data_ptr;
  for (const auto& input : inputs) {
    std::shared_ptr<VqnBuff> buffer;
    ret = input->GetDataBuff(type, buffer);
    if (ret == VQN_ERR_NO_DATA) return VQN_OK;
    if (ret != VQN_OK) return ret;
    auto& piece = static_cast<VqnBuffFp32&>(*buffer);
    if (piece.data_ptr != position) {
      // Valid contents are moved before the buffer changes its memory; in the reverse order they
      // would be lost. One batch stride is the whole input, since n is at most 1 here.
      if (input->IsDataTypeValid(type)) std::memcpy(position, piece.data_ptr, sizeof(float) * piece.batch_stride);
      piece.ShareMemoryOf(output, position);
    }
    // The same step as in IsConsecutiveAs, which is what lets the later test succeed.
    position += piece.batch_stride;
  }
  return VQN_OK;
}

// Keeps the entries but clears the marks, so the next PlaceInputs checks the layout again. Run
// works its answer out afresh in any case.
int VqnConcat::ClearCalcCache() {
  for (auto& [resource, in_place] : consecutive_) in_place = false;
  return VQN_OK;
}

// Drops the entries themselves; the next lookup for a resource starts again from false.
int VqnConcat::SyncParamToDev() {
  consecutive_.clear();
  return VQN_OK;
}

int VqnConcatAVXNc4hw4::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                VqnTensorList& outputs) {
  // Rows and columns are joined on planes, as in the plain form, so that a model runs in every mode.
  if (!VqnDevInfo::IsSupportAVX2(nullptr) || axis != kChannels)
    return VqnConcat::Forward(resource, prepare_only, inputs, outputs);
  constexpr const char* tag = "vqn.ConcatAVXNc4hw4";
  if (inputs.empty() || outputs.empty()) return VQN_ERR_INVALID_PARAM;
  int ret = GenerateBlobData(VQN_FP32_NC4HW4, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "generate data failed, layer_name:%s", layer_name.c_str());
    return ret;
  }
  if (prepare_only) return VQN_OK;
  std::shared_ptr<VqnBuff> output;
  if ((ret = outputs[0]->GetDataBuff2Write(VQN_FP32_NC4HW4, output)) != VQN_OK) {
    VQN_LOGE(tag, "get data buff to write failed");
    return ret;
  }
  const VqnTensor& first = *inputs[0];
  for (size_t i = 0; i < inputs.size(); ++i) {
    const VqnTensor& in = *inputs[i];
    if (in.n != first.n || in.h != first.h || in.w != first.w) {
      VQN_LOGE(tag, "concat wrong enter !!bot[%d][%d,%d,%d,%d] bot[0][%d,%d,%d,%d]", static_cast<int>(i), in.n, in.c,
               in.w, in.h, first.n, first.c, first.w, first.h);
      return VQN_ERR_INTERNAL;
    }
  }
  auto& to = static_cast<VqnBuffFp32Nc4hw4&>(*output);
  // Pixels in one plane. The sizes below rely on rows without padding in this layout.
  const uint64_t area = static_cast<uint64_t>(to.w) * static_cast<uint64_t>(to.h);
  std::vector<const VqnBuffFp32Nc4hw4*> pieces;
  bool whole_blocks = true;
  for (auto& input : inputs) {
    std::shared_ptr<VqnBuff> buffer;
    if ((ret = input->GetDataBuff2Read(VQN_FP32_NC4HW4, buffer)) != VQN_OK) {
      VQN_LOGE(tag, "get data buff to read failed");
      return ret;
    }
    pieces.push_back(static_cast<const VqnBuffFp32Nc4hw4*>(buffer.get()));
    // An input whose channels are not a multiple of 4 ends in a partly filled block. After 6
    // channels, the next input's first two belong in that block's spare lanes, which a plain copy
    // cannot do. The test includes the last input.
    whole_blocks = whole_blocks && input->c % 4 == 0;
  }
  // The buffers stay alive in the input tensors for the rest of the call.
  if (whole_blocks) {
    // With full blocks, an image is area * c floats in a row, so the inputs can be appended as
    // they are. Strides are used only to step between images.
    for (int32_t i = 0; i < to.n; ++i) {
      float* at = to.data_ptr + i * to.batch_stride;
      for (const auto* piece : pieces) {
        size_t floats = static_cast<size_t>(area) * static_cast<size_t>(piece->c);
        std::memcpy(at, piece->data_ptr + i * piece->batch_stride, sizeof(float) * floats);
        at += floats;
      }
    }
    return VQN_OK;
  }
  // Room for one image's planes, with the channels rounded up to whole blocks: 10 channels over
  // 100 pixels take 4 * 100 * 12 = 4800 bytes.
  size_t bytes = sizeof(float) * area * ((static_cast<size_t>(to.c) + 3) / 4 * 4);
  // The scratch memory belongs to the resource and only grows here. Resizing can move it, so the
  // pointer is taken afterwards.
  if (resource->scratch.size() < bytes) resource->scratch.resize(bytes);
  auto* planes = reinterpret_cast<float*>(resource->scratch.data());
  for (int32_t i = 0; i < to.n; ++i) {
    float* at = planes;
    for (const auto* piece : pieces) {
      UnpackC4(at, piece->data_ptr + i * piece->batch_stride, area, static_cast<uint64_t>(piece->c));
      // Advances by the real channel count, not the rounded one, so the planes of the next input
      // follow without a gap.
      at += area * static_cast<uint64_t>(piece->c);
    }
    // Packs all the joined planes at once, so blocks may span inputs: 6 and 4 channels become 10,
    // in three blocks.
    PackC4(to.data_ptr + i * to.batch_stride, planes, area, static_cast<uint64_t>(to.c));
  }
  return VQN_OK;
}

}  // namespace vqn
