/*
 * Stores layer factories by running mode and type name and answers lookups for them. Registration
 * writes the maps; GetLayerCreatorMap then completes a mode's map from fallback modes and hands
 * out a copy, while the other two lookups return a single creator or null. One mutex guards all
 * maps and the counter.
 */
#include "compute/vqn/layer/layer_registry.h"

#include <vector>

#include "compute/vqn/base/dev_info.h"

namespace vqn {

VqnLayerRegistry& VqnLayerRegistry::ShareRegistry() {
  // Built on the first call; C++ makes the initialisation of a local static thread-safe.
  static VqnLayerRegistry layer_registry;
  return layer_registry;
}

int VqnLayerRegistry::RegisterLayer(VqnRunningMode_ mode, const std::string& type, VqnLayerCreator creator) {
  std::lock_guard lock(mutex_);
  maps_[mode][type] = creator;
  ++registrations_;
  return 0;
}

int VqnLayerRegistry::RegisterRows(std::span<const VqnLayerRow> rows, VqnProfile profile) {
  std::lock_guard lock(mutex_);
  for (const auto& row : rows) {
    // `profiles` is a bit mask, so a row marked kProfileAll (3) passes for profile 1 and for
    // profile 2.
    if (!(row.profiles & profile)) continue;
    // The parser's own layers stay out of the modes' maps, so that no model can name them.
    auto& names = row.mode == VQNRUNNINGMODE_UNKNOWN ? inserted_ : maps_[row.mode];
    for (const char* name : row.names)
      if (name) names[name] = row.create;
    // One registration a class and mode, whatever the number of its names.
    if (row.mode != VQNRUNNINGMODE_UNKNOWN) ++registrations_;
  }
  return 0;
}

size_t VqnLayerRegistry::registration_count() {
  std::lock_guard lock(mutex_);
  return registrations_;
}

// The caller must hold mutex_, which is not recursive. `emplace` leaves existing names alone, so
// the source filled first wins.
void VqnLayerRegistry::FillFrom(VqnRunningMode_ mode, VqnRunningMode_ source) {
  auto& target = maps_[mode];
  for (const auto& [name, creator] : maps_[source]) target.emplace(name, creator);
}

VqnLayerCreatorMap VqnLayerRegistry::GetLayerCreatorMap(VqnRunningMode_ mode) {
  std::vector<VqnRunningMode_> sources;
  static constexpr VqnRunningMode_ kGpuLike[] = {
      VQNRUNNINGMODE_METAL_FP32,  VQNRUNNINGMODE_METAL_FP16,         VQNRUNNINGMODE_OPENCL_FP32,
      VQNRUNNINGMODE_OPENCL_FP16, VQNRUNNINGMODE_CUDA_FP32,          VQNRUNNINGMODE_CUDA_FP16,
      VQNRUNNINGMODE_D3D_FP32,    VQNRUNNINGMODE_D3D_FP16,           VQNRUNNINGMODE_OPENGL_FP32,
      VQNRUNNINGMODE_OPENGL_FP16, VQNRUNNINGMODE_METAL_NC4HWC4_FP32, VQNRUNNINGMODE_METAL_NC4HWC4_FP16,
      VQNRUNNINGMODE_NEON_NC4HW4, VQNRUNNINGMODE_AVX_NC4HW4};
  bool gpu_like = false;
  for (auto m : kGpuLike) gpu_like |= m == mode;
  switch (mode) {
    case VQNRUNNINGMODE_NEON:
    case VQNRUNNINGMODE_AVX:
    case VQNRUNNINGMODE_C_INT8:
    case VQNRUNNINGMODE_C_WTS_INT8_ACT_FP32:
    case VQNRUNNINGMODE_QAT_C_UINT8:
    case VQNRUNNINGMODE_QAT_AVX2_UINT8:
      sources = {VQNRUNNINGMODE_C};
      break;
    // Order is priority: a type present in both C_INT8 and AVX keeps its C_INT8 creator.
    case VQNRUNNINGMODE_AVX2_INT8:
      sources = {VQNRUNNINGMODE_C_INT8, VQNRUNNINGMODE_AVX, VQNRUNNINGMODE_C};
      break;
    case VQNRUNNINGMODE_NEON_INT8:
      sources = {VQNRUNNINGMODE_C_INT8, VQNRUNNINGMODE_NEON, VQNRUNNINGMODE_C};
      break;
    case VQNRUNNINGMODE_AVX2_WTS_INT8_ACT_FP32:
      sources = {VQNRUNNINGMODE_C_WTS_INT8_ACT_FP32, VQNRUNNINGMODE_AVX, VQNRUNNINGMODE_C};
      break;
    case VQNRUNNINGMODE_NEON_WTS_INT8_ACT_FP32:
      sources = {VQNRUNNINGMODE_C_WTS_INT8_ACT_FP32, VQNRUNNINGMODE_NEON, VQNRUNNINGMODE_C};
      break;
    case VQNRUNNINGMODE_AVX512:
      sources = {VQNRUNNINGMODE_AVX, VQNRUNNINGMODE_C};
      break;
    default:
      break;
  }
  // The CPU is queried only for the modes in kGpuLike; without AVX2 they fall back to the plain C
  // layers alone.
  bool avx2 = gpu_like && VqnDevInfo::IsSupportAVX2(nullptr);
  std::lock_guard lock(mutex_);
  if (gpu_like) {
    if (avx2) FillFrom(mode, VQNRUNNINGMODE_AVX);
    FillFrom(mode, VQNRUNNINGMODE_C);
  }
  for (auto source : sources) FillFrom(mode, source);
  // Returned by value, so the caller can read it without the lock. The filled entries also stay in
  // maps_, and a creator registered later for a source mode does not replace them.
  return maps_[mode];
}

VqnLayerCreator VqnLayerRegistry::GetFp32LayerCreator(VqnRunningMode_ mode, std::string type) {
  // Only AVX2_INT8 tries the AVX class first; every other mode, NEON_INT8 included, gets the C
  // class.
  bool avx2 = mode == VQNRUNNINGMODE_AVX2_INT8 && VqnDevInfo::IsSupportAVX2(nullptr);
  std::lock_guard lock(mutex_);
  if (avx2) {
    auto& avx = maps_[VQNRUNNINGMODE_AVX];
    if (auto found = avx.find(type); found != avx.end()) return found->second;
  }
  auto& plain = maps_[VQNRUNNINGMODE_C];
  auto found = plain.find(type);
  return found == plain.end() ? nullptr : found->second;
}

VqnLayerCreator VqnLayerRegistry::GetInsertedLayerCreator(const std::string& type) {
  std::lock_guard lock(mutex_);
  auto found = inserted_.find(type);
  return found == inserted_.end() ? nullptr : found->second;
}

}  // namespace vqn
