/*
 * Fills the shared registry from a fixed list of row functions, one for each family.
 * VqnLayerMapInit is the guarded entry point: its first call runs VqnLayerMapInitImpl, which
 * passes each family's rows to RegisterRows with the active profile. List order matters when two
 * families use the same mode and name, since the later row replaces the earlier one.
 */
#include "compute/vqn/layer/layer_table.h"

#include "compute/vqn/base/log.h"

namespace vqn {

// Registers every family's rows that the linked profile includes.
void VqnLayerMapInitImpl() {
  using Family = std::span<const VqnLayerRow> (*)();
  // One family a line, so that families added side by side merge cleanly.
  // clang-format off
  static constexpr Family kFamilies[] = {
      InputFetchRows,
      ReLURows,
      PReLURows,
      SigmoidRows,
      TanhRows,
      SoftmaxRows,
      EltwiseRows,
      LinearRows,
      ReshapeRows,
      ConcatRows,
      EluRows,
      ClipRows,
      PowerRows,
      ScaleRows,
      FmaRows,
      LogSoftmaxRows,
      PermuteRows,
      SliceRows,
      LayerNormRows,
      PoolingRows,
      QuantizeRows,
      GatherRows,
      InstanceNormRows,
      NearestUpsampleRows,
      GroupNormRows,
      PadRows,
      ReduceMeanRows,
      LutRows,
      FilterRows,
      BilinearUpsampleRows,
      BatchNormRows,
      ConvolutionRows,
      ConvActivationRows,
      ConvBnScaleReLURows,
      SeparableConvRows,
      DeconvolutionRows,
      ConvolutionInt8Rows,
      LstmRows,
      LstmInt8Rows,
      GruRows,
      SpectrogramRows,
      EsfRows,
      CplxBnRows,
      FilterNormRows,
      EinsumRows,
      SENetBlockRows,
      WaveRnnRows,
      MBMSBlockRows,
      ChromaKeyRows,
      ImgFusionRows,
      PixelShuffleRows,
      ConnectComponentsRows,
      WarpRows,
      GridSamplerRows,
      BilateralFilterRows,
      CKUVDistanceFilterRows,
      CorrelationRows,
      SmoothWeightRows,
      FrameSmoothRows,
      FrameSmoothFNRows,
  };
  // clang-format on
  auto& registry = VqnLayerRegistry::ShareRegistry();
  // RegisterRows copies names and creators into the maps, so the span is needed only during this
  // call.
  for (Family family : kFamilies) registry.RegisterRows(family(), ActiveProfile());
}

int VqnLayerMapInit() {
  static std::mutex init_mutex;
  static bool is_layer_map_inited = false;
  // Held until the table is full, so a second thread arriving during the first call waits and
  // never returns to a half-filled registry.
  std::lock_guard lock(init_mutex);
  if (is_layer_map_inited) {
    VQN_LOGD("VqnReg", "layer map inited");
    return 0;
  }
  is_layer_map_inited = true;
  VqnLayerMapInitImpl();
  return 0;
}

}  // namespace vqn
