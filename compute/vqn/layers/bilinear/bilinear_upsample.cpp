/*
 * Resizes maps by bilinear interpolation, by a stride factor or to a given size. SampleAt turns an
 * output position into two input positions and a weight. The plain Forward calls it for each
 * pixel, while the planar vector forms tabulate it once per axis in AxisTable and let ResizePlanes
 * run row and line kernels over the tables. The NC4HW4 form hands its buffers to a separate
 * implementation. The vector forms check the CPU first and fall back to a simpler form. Loading
 * picks the mode from layer_type, and GetOutputblobDimension derives the output size from it.
 */
#include "compute/vqn/layers/bilinear/bilinear_upsample.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/kernels/bilinear_rows.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/bilinear/bilinear_upsample_impl.h"
#include "compute/vqn/layers/common/elements.h"
#include "compute/vqn/layers/common/fp32_io.h"
#include "compute/vqn/layers/common/same_shape.h"

namespace vqn {

VqnLayerPtr create_VqnBilinearUpsample() { return CreateLayer<VqnBilinearUpsample>(); }
VqnLayerPtr create_VqnBilinearUpsampleAVX() { return CreateLayer<VqnBilinearUpsampleAVX>(); }
VqnLayerPtr create_VqnBilinearUpsampleAVX512() { return CreateLayer<VqnBilinearUpsampleAVX512>(); }
VqnLayerPtr create_VqnBilinearUpsampleAVXNc4hw4() { return CreateLayer<VqnBilinearUpsampleAVXNc4hw4>(); }
VqnLayerPtr create_VqnBilinearUpsampleINT8() { return CreateLayer<VqnBilinearUpsampleINT8, true>(); }

std::span<const VqnLayerRow> BilinearUpsampleRows() {
  // Each mode registers both type names, and the loaders of VqnBilinearUpsample tell them apart by
  // layer_type. A name added here also needs a branch in those loaders, or loading ends in
  // VQN_ERR_MODEL_PARAM.
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnBilinearUpsample, {"Bilinearupsampling", "Bilinearupsampling2Size"}},
      {VQNRUNNINGMODE_AVX, create_VqnBilinearUpsampleAVX, {"Bilinearupsampling", "Bilinearupsampling2Size"}},
      {VQNRUNNINGMODE_AVX512, create_VqnBilinearUpsampleAVX512, {"Bilinearupsampling", "Bilinearupsampling2Size"}},
      {VQNRUNNINGMODE_AVX_NC4HW4,
       create_VqnBilinearUpsampleAVXNc4hw4,
       {"Bilinearupsampling", "Bilinearupsampling2Size"}},
      {VQNRUNNINGMODE_C_INT8, create_VqnBilinearUpsampleINT8, {"Bilinearupsampling", "Bilinearupsampling2Size"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnBilinearUpsample";
// Compared with layer_type as text, so these two must stay equal to the names in the rows above.
constexpr const char* kByStride = "Bilinearupsampling";
constexpr const char* kToSize = "Bilinearupsampling2Size";
constexpr int32_t kStrideForm = 1;
constexpr int32_t kSizeForm = 0;
// The row kernels index input columns with 16 bits.
constexpr int64_t kMaxInputSide = 65535;

// The value at an output position is first * (1 − weight) + second * weight.
struct Sample {
  int32_t first, second;
  float weight;  // of the second
};

// Where output position `x` of `out` samples an axis of `in` positions. `centre_single` is the vector forms' rule
// for a single output under the half-pixel rule: the scale stays in / out, so it samples around the centre.
Sample SampleAt(int32_t x, int32_t in, int32_t out, bool align_corners, bool centre_single) {
  // Aligned corners map the first and last outputs exactly onto the first and last inputs. From 3
  // to 5 positions the scale is 2 / 4 = 0.5, so x = 3 lands on 1.5: first 1, second 2, weight 0.5.
  // A single output samples position 0, which also avoids dividing by 0.
  if (align_corners) {
    float scale = out >= 2 ? static_cast<float>(in - 1) / static_cast<float>(out - 1) : 0.0f;
    float position = scale * static_cast<float>(x);
    int32_t first = static_cast<int32_t>(position);
    // At the last input position there is no next one, so second repeats first.
    return {first, first < in - 1 ? first + 1 : first, position - static_cast<float>(first)};
  }
  // The half-pixel rule. From 2 to 4 positions the scale is 0.5, so x = 1 lands on 1.5 * 0.5 − 0.5
  // = 0.25: first 0, second 1, weight 0.25. For a single output from 4 positions, `centre_single`
  // gives 0.5 * 4 − 0.5 = 1.5, between positions 1 and 2; without it the scale is 0 and position 0
  // is taken.
  float scale = out >= 2 || centre_single ? static_cast<float>(in) / static_cast<float>(out) : 0.0f;
  float position = static_cast<float>((x + 0.5) * static_cast<double>(scale) - 0.5);
  int32_t first = static_cast<int32_t>(std::max(0.0f, position));
  // Capped at the last position: x = 3 in the 2 to 4 case lands on 1.25, where first and second
  // are both 1.
  int32_t second = static_cast<int32_t>(std::min(static_cast<float>(in - 1), position + 1.0f));
  // Below 0 both neighbours are the first position, whatever the weight.
  return {first, second, position - static_cast<float>(first)};
}

// A whole axis for the row kernels, weights as magnitudes.
struct AxisTable {
  std::vector<uint16_t> first, second;
  std::vector<float> weight;

  AxisTable(int32_t in, int32_t out, bool align_corners) : first(out), second(out), weight(out) {
    for (int32_t x = 0; x < out; ++x) {
      Sample s = SampleAt(x, in, out, align_corners, true);
      // The narrowing loses nothing while the input side is at most kMaxInputSide, the limit
      // GetOutputblobDimension enforces.
      first[x] = static_cast<uint16_t>(s.first);
      second[x] = static_cast<uint16_t>(s.second);
      // A weight is negative only where the position falls below 0, and there both neighbours are
      // the same, so dropping the sign leaves the result unchanged. From 2 to 4 positions, x = 0
      // lands on −0.25 and is stored as 0.25 with both neighbours at 0.
      weight[x] = std::fabs(s.weight);
    }
  }
};

using RowKernel = void (*)(const float* src, float* dst, int n, const uint16_t* x0, const uint16_t* x1,
                           const float* alpha);
using LineKernel = void (*)(const float* row0, const float* row1, float* dst, int n, float t);

// Fits the AVX2 kernel to RowKernel, which has no place for its last argument; that one is fixed
// to true here.
void RowAvx2(const float* src, float* dst, int n, const uint16_t* x0, const uint16_t* x1, const float* alpha) {
  bilinear_row_f32_c1(src, dst, n, x0, x1, alpha, true);
}

// Every plane of every image: input rows interpolated along the row into two scratch rows, kept while the next
// output rows need the same input rows, then blended.
void ResizePlanes(const PlanarElements<float>& from, const PlanarElements<float>& to, bool align_corners,
                  RowKernel row_kernel, LineKernel line_kernel) {
  // The tables depend only on the sizes, so one pair serves all planes.
  AxisTable columns(from.w, to.w, align_corners), rows(from.h, to.h, align_corners);
  std::vector<float> scratch[2] = {std::vector<float>(to.w), std::vector<float>(to.w)};
  for (int32_t i = 0; i < to.n; ++i)
    for (int32_t k = 0; k < to.c; ++k) {
      // The two pointers may trade places as rows advance; the scratch memory itself is not moved.
      float* upper = scratch[0].data();
      float* lower = scratch[1].data();
      // No source row is −1, so the first output row of a plane is always interpolated afresh and
      // nothing is reused from the plane before.
      int32_t upper_row = -1, lower_row = -1;
      auto interpolate = [&](int32_t source_row, float* into) {
        row_kernel(&from.at(i, k, source_row, 0), into, to.w, columns.first.data(), columns.second.data(),
                   columns.weight.data());
      };
      for (int32_t y = 0; y < to.h; ++y) {
        int32_t want_upper = rows.first[y], want_lower = rows.second[y];
        // Going from 2 to 4 rows under the half-pixel rule, the wanted pairs are (0,0), (0,1),
        // (0,1) and (1,1). Row 0 is interpolated for the first and row 1 for the second; the third
        // reuses both, and the fourth only swaps and copies. Two interpolations serve four output
        // rows.
        if (upper_row != want_upper || lower_row != want_lower) {
          // Moving down by one source row makes the old lower row the new upper one. After the
          // swap `lower` points at outdated values, so it has to be refilled below in either case.
          if (lower_row == want_upper) {
            std::swap(upper, lower);
            upper_row = want_upper;
          } else {
            interpolate(want_upper, upper);
            upper_row = want_upper;
          }
          // At an edge both neighbours are the same row, and copying it is cheaper than
          // interpolating it again.
          if (want_lower == want_upper) {
            std::copy(upper, upper + to.w, lower);
          } else {
            interpolate(want_lower, lower);
          }
          lower_row = want_lower;
        }
        // Blends the two rows with this output row's weight. It runs for each output row, even
        // when the scratch rows were reused.
        line_kernel(upper, lower, &to.at(i, k, y, 0), to.w, rows.weight[y]);
      }
    }
}

// Reads an integer token or member, refusing what is not one.
bool ParseInt(const std::string& token, int32_t& value) {
  // `end` shows how far the number reached: an empty token stops at its start and "12x" stops
  // before the x, so both are refused. `value` is written only on success.
  char* end = nullptr;
  long parsed = std::strtol(token.c_str(), &end, 10);
  if (end == token.c_str() || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  value = static_cast<int32_t>(parsed);
  return true;
}

bool ParseFloat(const std::string& token, float& value) {
  char* end = nullptr;
  value = std::strtof(token.c_str(), &end);
  // Also refuses "inf" and "nan", which strtof accepts. Unlike in ParseInt, `value` has been
  // overwritten by then, even on a refusal.
  return end != token.c_str() && *end == '\0' && std::isfinite(value);
}

}  // namespace

int VqnBilinearUpsample::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  // Reads one required key as a double, so that the range can be checked before it is narrowed.
  auto number = [&](const char* key, double& value) {
    if (!param[key].isNumeric()) return false;
    value = param[key].asDouble();
    return std::isfinite(value);
  };
  double value = 0;
  if (layer_type == kToSize) {
    mode = kSizeForm;
    // Fractions are cut off, so 2.7 becomes 2 and 0.5 becomes 0, which means that the side is
    // taken from its scale.
    if (!number("obj_height", value) || value < 0 || value > INT32_MAX) return VQN_ERR_MODEL_PARAM;
    obj_height = static_cast<int32_t>(value);
    if (!number("obj_width", value) || value < 0 || value > INT32_MAX) return VQN_ERR_MODEL_PARAM;
    obj_width = static_cast<int32_t>(value);
    // One side of 0 is enough to make both scales required, although only the scale of that side
    // is used later.
    if (obj_height == 0 || obj_width == 0) {
      if (!number("scale_h", value)) return VQN_ERR_MODEL_PARAM;
      scale_h = static_cast<float>(value);
      if (!number("scale_w", value)) return VQN_ERR_MODEL_PARAM;
      scale_w = static_cast<float>(value);
    }
  } else if (layer_type == kByStride) {
    mode = kStrideForm;
    if (!number("stride", value)) return VQN_ERR_MODEL_PARAM;
    stride = static_cast<float>(value);
  } else {
    VQN_LOGE(kTag, "error layer type:%s", layer_type.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  const Json::Value& align = param["align_corners"];
  // Optional: without the key the current setting stays. Only 1 or true turns it on, and other
  // numbers such as 2 turn it off.
  if (!align.isNull()) {
    if (!align.isNumeric() && !align.isBool()) return VQN_ERR_MODEL_PARAM;
    align_corners = align.asInt() == 1;
  }
  return VQN_OK;
}

int VqnBilinearUpsample::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  size_t own = 0;
  if (layer_type == kToSize) {
    mode = kSizeForm;
    own = 2;
    // The line form gives the width first, then the height. The token count is tested before
    // either token is read. This form carries no scales, so a side of 0 uses scale_w or scale_h as
    // they stand.
    if (tokens.size() < own || !ParseInt(tokens[0], obj_width) || !ParseInt(tokens[1], obj_height) || obj_width < 0 ||
        obj_height < 0)
      return VQN_ERR_MODEL_PARAM;
  } else if (layer_type == kByStride) {
    mode = kStrideForm;
    own = 1;
    if (tokens.empty() || !ParseFloat(tokens[0], stride)) return VQN_ERR_MODEL_PARAM;
  } else {
    VQN_LOGE(kTag, "error layer type:%s", layer_type.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  // The layer's own tokens are removed only once they have parsed. One more may follow for
  // align_corners, and anything after that is left in the list.
  tokens.erase(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(own));
  if (!tokens.empty()) {
    int32_t align = 0;
    if (!ParseInt(tokens.front(), align)) return VQN_ERR_MODEL_PARAM;
    align_corners = align == 1;
    tokens.pop_front();
  }
  return VQN_OK;
}

int VqnBilinearUpsample::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.empty() || !inputs[0]) return VQN_ERR_INVALID_PARAM;
  const VqnTensor& in = *inputs[0];
  // The product is cut to a whole number of pixels, so 5 pixels at 1.5 give 7. It stays a double
  // until the check below, because it may not fit an int32_t.
  auto scaled = [](int32_t side, float factor) { return std::trunc(static_cast<double>(side * factor)); };
  double w = 0, h = 0;
  if (mode == kStrideForm) {
    w = scaled(in.w, stride);
    h = scaled(in.h, stride);
  } else {
    // A size of 0 is taken from its scale.
    w = obj_width != 0 ? obj_width : scaled(in.w, scale_w);
    h = obj_height != 0 ? obj_height : scaled(in.h, scale_h);
  }
  // Written as "not inside the range" so that a NaN size, which fails any comparison, is refused
  // as well as sizes that are too small, too large or infinite.
  if (in.w > kMaxInputSide || in.h > kMaxInputSide || !(w >= 1 && w <= INT32_MAX) || !(h >= 1 && h <= INT32_MAX)) {
    VQN_LOGE(kTag, "cannot resize %d x %d to %.0f x %.0f, layer:%s", in.h, in.w, h, w, layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  dimension = {in.n, in.c, static_cast<int32_t>(h), static_cast<int32_t>(w)};
  return VQN_OK;
}

int VqnBilinearUpsample::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                 VqnTensorList& outputs) {
  if (inputs.empty() || outputs.empty()) return VQN_ERR_INVALID_PARAM;
  int ret = GenerateBlobData(VQN_FP32_NCHW, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "gen data failed, layer:%s, ret:%d", layer_name.c_str(), ret);
    return ret;
  }
  // The outputs are shaped and allocated by now, which is all a preparing run asks for.
  if (prepare_only) return VQN_OK;
  std::shared_ptr<VqnBuff> from_buffer, to_buffer;
  if ((ret = ReadWriteBuffers(kTag, VQN_FP32_NCHW, inputs, outputs, from_buffer, to_buffer)) != VQN_OK) return ret;
  auto from = ElementsOf(static_cast<VqnBuffFp32&>(*from_buffer));
  auto to = ElementsOf(static_cast<VqnBuffFp32&>(*to_buffer));
  for (int32_t i = 0; i < to.n; ++i)
    for (int32_t k = 0; k < to.c; ++k)
      for (int32_t y = 0; y < to.h; ++y) {
        // Passing false for `centre_single` makes a single output row or column take the first
        // input position under the half-pixel rule, where the vector forms sample around the
        // centre.
        Sample sy = SampleAt(y, from.h, to.h, align_corners, false);
        for (int32_t x = 0; x < to.w; ++x) {
          Sample sx = SampleAt(x, from.w, to.w, align_corners, false);
          float p00 = from.at(i, k, sy.first, sx.first), p01 = from.at(i, k, sy.first, sx.second);
          float p10 = from.at(i, k, sy.second, sx.first), p11 = from.at(i, k, sy.second, sx.second);
          float fx = sx.weight, fy = sy.weight;
          // Blends along x in both rows, then along y. With an upper pair of 0 and 4, a lower pair
          // of 8 and 12, fx 0.25 and fy 0.5, the rows give 1 and 9 and the result is 5.
          to.at(i, k, y, x) = (p11 * fx + p10 * (1 - fx)) * fy + (p01 * fx + p00 * (1 - fx)) * (1 - fy);
        }
      }
  return VQN_OK;
}

int VqnBilinearUpsampleAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                    VqnTensorList& outputs) {
  // The base class is named explicitly so that the call does not come back to this override.
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnBilinearUpsample::Forward(resource, prepare_only, inputs, outputs);
  return Forward_avx(resource, prepare_only, inputs, outputs);
}

namespace {

// The shared run of the planar vector forms, which differ in blob type, log tag and kernels. The
// kernels need matching CPU support, which this function does not test, so callers check it first.
int ResizeWithRows(VqnLayer& layer, const char* tag, int32_t type, const VqnResourcePtr& resource, bool prepare_only,
                   VqnTensorList& inputs, VqnTensorList& outputs, bool align_corners, RowKernel row_kernel,
                   LineKernel line_kernel) {
  if (inputs.empty() || outputs.empty()) return VQN_ERR_INVALID_PARAM;
  int ret = layer.GenerateBlobData(type, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "gen data failed, layer:%s, ret:%d", layer.layer_name.c_str(), ret);
    return ret;
  }
  if (prepare_only) return VQN_OK;
  std::shared_ptr<VqnBuff> from, to;
  if ((ret = ReadWriteBuffers(tag, type, inputs, outputs, from, to)) != VQN_OK) return ret;
  // The casts rely on `type` being one that is stored in a VqnBuffFp32, so a new caller must pass
  // only such a type.
  ResizePlanes(ElementsOf(static_cast<VqnBuffFp32&>(*from)), ElementsOf(static_cast<VqnBuffFp32&>(*to)), align_corners,
               row_kernel, line_kernel);
  return VQN_OK;
}

}  // namespace

int VqnBilinearUpsampleAVX::Forward_avx(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                        VqnTensorList& outputs) {
  return ResizeWithRows(*this, "vqn.VqnBilinearUpsampleAVX", VQN_FP32_NCHW, resource, prepare_only, inputs, outputs,
                        align_corners, RowAvx2, bilinear_line_f32);
}

int VqnBilinearUpsampleAVX512::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                       VqnTensorList& outputs) {
  // Without AVX-512 the AVX form takes over, and it makes its own AVX2 check, so the plain code is
  // the last resort.
  if (!VqnDevInfo::IsSupportAVX512(nullptr))
    return VqnBilinearUpsampleAVX::Forward(resource, prepare_only, inputs, outputs);
  return ResizeWithRows(*this, "vqn.VqnBilinearUpsampleAVX512", VQN_FP32_NCHW_X16, resource, prepare_only, inputs,
                        outputs, align_corners, bilinear_row_f32_c1_4upsample, bilinear_line_f32_4upsample);
}

int VqnBilinearUpsampleAVXNc4hw4::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                          VqnTensorList& outputs) {
  // Falls back straight to the plain form, which converts to planar blobs instead of NC4HW4.
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnBilinearUpsample::Forward(resource, prepare_only, inputs, outputs);
  constexpr const char* tag = "vqn.BilinearUpsampleAVXNc4hw4";
  if (inputs.empty() || outputs.empty()) return VQN_ERR_INVALID_PARAM;
  int ret = GenerateBlobData(VQN_FP32_NC4HW4, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "generate data failed, layer_name:%s", layer_name.c_str());
    return ret;
  }
  if (prepare_only) return VQN_OK;
  std::shared_ptr<VqnBuff> from, to;
  if ((ret = ReadWriteBuffers(tag, VQN_FP32_NC4HW4, inputs, outputs, from, to)) != VQN_OK) return ret;
  // The views are set up from the raw buffers, so `from` and `to` must stay alive until the
  // implementation has returned.
  VqnBuffFp32Nc4hw4Proxy in_view, out_view;
  InitView(from.get(), &in_view);
  InitView(to.get(), &out_view);
  // The only form here that passes cpu_thread_size on; the others run their loops on the calling
  // thread.
  return VqnBilinearupsampleAVXNc4hw4Impl::Forward_avx(&in_view, &out_view, align_corners, cpu_thread_size);
}

}  // namespace vqn
