/*
 * Filters channel 0 of each image with a loaded kernel of weights and writes a single channel. The
 * sizes must be loaded before the weights, since they decide how many floats are read. Both
 * Forward methods go through Run, which checks that the kernel fits the image and then correlates
 * directly; the AVX class lets it first test whether the weights are a box or Gaussian filter that
 * a faster routine can do.
 */
#include "compute/vqn/layers/filter/filter.h"

#include <cmath>
#include <cstdlib>
#include <span>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/kernels/large_filters.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layer/weight_reader.h"
#include "compute/vqn/layers/common/fp32_io.h"

namespace vqn {

VqnLayerPtr create_VqnFilter() { return CreateLayer<VqnFilter>(); }
VqnLayerPtr create_VqnFilterAVX() { return CreateLayer<VqnFilterAVX>(); }

std::span<const VqnLayerRow> FilterRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnFilter, {"Filter"}},
      {VQNRUNNINGMODE_AVX, create_VqnFilterAVX, {"Filter"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnFilter";
constexpr const char* kTagAVX = "vqn.VqnFilterAVX";
// Far beyond any model; keeps the weight count within 32 bits.
constexpr long kMaxKernelSide = 1 << 12;
// How far a weight may be from a filter's own and still count as it.
constexpr double kFit = 1e-6;

// A side of 0 is allowed: Correlate then has no weights to sum and writes zeros.
bool ValidSide(long side) { return side >= 0 && side <= kMaxKernelSide; }

// The mirror through the centre: the position itself when inside, else reflected by the same offset.
int64_t Mirror(int64_t centre, int64_t offset, int64_t size) {
  int64_t at = centre + offset;
  // With size 5, centre 0 and offset −1 the position is 1; centre 4 and offset 1 give 3. The
  // reflected position is not checked again, so Fits must have passed.
  return at < 0 || at >= size ? centre - offset : at;
}

// Each offset must mirror back inside the image: at most half the side.
bool Fits(uint32_t kernel, int32_t size) {
  if (kernel == 0) return true;
  int64_t half = (int64_t{kernel} - 1) / 2, far = int64_t{kernel} - 1 - half;
  // If centre + offset falls below 0, the reflection lands at most at 2 · |offset| − 1, hence the
  // limit of half the side. A 4-wide kernel reaches 1 back and 2 ahead, so it needs 4 pixels. The
  // last two tests matter for a kernel of 1, where they refuse an empty image.
  return 2 * half <= size && 2 * far <= size && half < size && far < size;
}

void Correlate(const VqnBuffFp32& in, VqnBuffFp32& out, uint32_t kw, uint32_t kh, const float* weights) {
  // An even kernel has no middle, so its centre is the earlier of the two: index 1 for a side of
  // 4. The weights are applied unflipped, and `out` must not share memory with `in`, whose
  // neighbours are still to be read.
  int64_t half_h = (int64_t{kh} - 1) / 2, half_w = (int64_t{kw} - 1) / 2;
  for (int32_t i = 0; i < out.n; ++i)
    for (int32_t y = 0; y < in.h; ++y)
      for (int32_t x = 0; x < in.w; ++x) {
        float sum = 0;
        for (int64_t r = 0; r < kh; ++r) {
          int64_t row = Mirror(y, r - half_h, in.h);
          for (int64_t s = 0; s < kw; ++s) sum += weights[r * kw + s] * At(in, i, 0, row, Mirror(x, s - half_w, in.w));
        }
        At(out, i, 0, y, x) = sum;
      }
}

// Every weight equal to the window mean, or to the product of the Gaussian rows that the blur derives from k.
enum class Separable { kNone, kBox, kGaussian };

Separable Classify(const float* weights, uint32_t k) {
  bool box = true, gaussian = true;
  // The 0.0f must stay the same as the one Run passes to the Gaussian blur, or the weights would
  // be compared with a different filter.
  std::vector<float> row = GaussianKernel(static_cast<int>(k), 0.0f);
  double mean = 1.0 / (double(k) * double(k));
  for (uint32_t r = 0; r < k; ++r)
    for (uint32_t s = 0; s < k; ++s) {
      double w = weights[r * k + s];
      // Both flags start true and one misfit clears them for good. A NaN weight fails both
      // comparisons, which leaves the plain correlation.
      box = box && std::fabs(w - mean) < kFit;
      gaussian = gaussian && std::fabs(w - double(row[r]) * double(row[s])) < kFit;
    }
  // A 1 × 1 kernel of weight 1 matches both filters; the box is taken first.
  return box ? Separable::kBox : gaussian ? Separable::kGaussian : Separable::kNone;
}

}  // namespace

int VqnFilter::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& p = layer["layer_param"];
  // The type is tested before asUInt, so a missing, negative or fractional side is an error return
  // and not a failed conversion.
  if (!p["kernel_w"].isUInt() || !ValidSide(p["kernel_w"].asUInt())) return VQN_ERR_MODEL_PARAM;
  kernel_w = p["kernel_w"].asUInt();
  if (!p["kernel_h"].isUInt() || !ValidSide(p["kernel_h"].asUInt())) return VQN_ERR_MODEL_PARAM;
  kernel_h = p["kernel_h"].asUInt();
  return VQN_OK;
}

int VqnFilter::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  if (tokens.size() != 2) {
    VQN_LOGE(kTag, "param_tokens.size() is %d", static_cast<int>(tokens.size()));
    return VQN_ERR_MODEL_PARAM;
  }
  // Width comes before height.
  long w = std::strtol(tokens[0].c_str(), nullptr, 10), h = std::strtol(tokens[1].c_str(), nullptr, 10);
  tokens.clear();
  if (!ValidSide(w) || !ValidSide(h)) {
    VQN_LOGE(kTag, "kernel %ld x %ld is invalid, layer:%s", w, h, layer_name.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  kernel_w = static_cast<uint32_t>(w);
  kernel_h = static_cast<uint32_t>(h);
  return VQN_OK;
}

int VqnFilter::LoadBin(std::istream& stream) {
  size_t count = size_t{kernel_w} * kernel_h;
  // Zeroed, and a new array each time: whoever holds the earlier one from get_weight keeps it
  // unchanged.
  weights.reset(new float[count]());
  return ReadWeights<float>(stream, std::span(weights.get(), count), kTag);
}

int VqnFilter::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.empty() || !inputs[0]) return VQN_ERR_INVALID_PARAM;
  const VqnTensor& in = *inputs[0];
  dimension = {in.n, 1, in.h, in.w};
  return VQN_OK;
}

int VqnFilter::Run(const char* tag, bool vector, const VqnResourcePtr& resource, bool prepare_only,
                   VqnTensorList& inputs, VqnTensorList& outputs) {
  int ret = PrepareFp32Input(tag, layer_name, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) return ret;
  const VqnTensor& input = *inputs[0];
  // Tested before the output is made, so a kernel that does not fit fails in a prepare-only run
  // too. `weights` is null until LoadBin has run.
  if (!weights || !Fits(kernel_w, input.w) || !Fits(kernel_h, input.h)) {
    VQN_LOGE(tag, "kernel %u x %u does not fit a %d x %d image, layer:%s", kernel_w, kernel_h, input.w, input.h,
             layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  VqnBlobDimension_ shape{};
  if ((ret = GetOutputblobDimension(0, shape, inputs)) != VQN_OK) return ret;
  return MoveFp32(tag, resource, prepare_only, inputs, outputs, shape, [&](const VqnBuffFp32& from, VqnBuffFp32& to) {
    uint32_t k = kernel_w;
    Separable kind = Separable::kNone;
    // Weights are classified anew at each run, at a cost of k · k comparisons. The plain class
    // passes `vector` as false and never gets here with a separable kind.
    if (vector && kernel_w == kernel_h && k % 2 == 1 && from.c == 1) kind = Classify(weights.get(), k);
    if (kind == Separable::kNone) return Correlate(from, to, kernel_w, kernel_h, weights.get());
    // The fast filters take one plane per call, so each image is found by its batch stride.
    for (int32_t i = 0; i < to.n; ++i) {
      const float* source = from.data_ptr + i * from.batch_stride;
      float* target = to.data_ptr + i * to.batch_stride;
      int rows = from.h, cols = from.w, in_stride = static_cast<int>(from.row_stride);
      int out_stride = static_cast<int>(to.row_stride), side = static_cast<int>(k);
      if (kind == Separable::kBox)
        x86boxFilter_flarge(rows, cols, in_stride, source, side, side, out_stride, target, 1);
      else
        x86GaussianBlur_flarge(rows, cols, in_stride, source, side, 0.0f, out_stride, target, 1);
    }
  });
}

int VqnFilter::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                       VqnTensorList& outputs) {
  return Run(kTag, false, resource, prepare_only, inputs, outputs);
}

// Each output needs neighbours from the input, which an in-place run would already have
// overwritten.
int VqnFilter::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) { return VQN_ERR_NOT_SUPPORTED; }

uint32_t VqnFilter::get_kernel_w() { return kernel_w; }
uint32_t VqnFilter::get_kernel_h() { return kernel_h; }
// Shares ownership of the array; the weights are not copied.
std::shared_ptr<float[]> VqnFilter::get_weight() { return weights; }

int VqnFilterAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                          VqnTensorList& outputs) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnFilter::Forward(resource, prepare_only, inputs, outputs);
  return Run(kTagAVX, true, resource, prepare_only, inputs, outputs);
}

}  // namespace vqn
