/*
 * Declares one function for each layer family, each returning a view of that family's registration
 * rows. VqnLayerMapInitImpl lists these functions in an array, calls them in turn and hands each
 * span to the registry. A declaration alone registers nothing: a family left out of that array
 * still compiles, but its layers cannot be found by type name.
 */
#pragma once

#include <span>

#include "compute/vqn/layer/layer_registry.h"

// The families of the layer table. Each family defines its function beside its classes and adds one line to
// layer_table.cpp.
namespace vqn {

// A span does not own its elements, so the rows must outlive the function that returns them, as an
// array with static storage does. A span over a plain local array would dangle before RegisterRows
// reads it.
std::span<const VqnLayerRow> InputFetchRows();
std::span<const VqnLayerRow> ReLURows();
std::span<const VqnLayerRow> PReLURows();
std::span<const VqnLayerRow> SigmoidRows();
std::span<const VqnLayerRow> TanhRows();
std::span<const VqnLayerRow> SoftmaxRows();
std::span<const VqnLayerRow> EltwiseRows();
std::span<const VqnLayerRow> LinearRows();
std::span<const VqnLayerRow> ReshapeRows();
std::span<const VqnLayerRow> ConcatRows();
std::span<const VqnLayerRow> EluRows();
std::span<const VqnLayerRow> ClipRows();
std::span<const VqnLayerRow> PowerRows();
std::span<const VqnLayerRow> ScaleRows();
std::span<const VqnLayerRow> FmaRows();
std::span<const VqnLayerRow> LogSoftmaxRows();
std::span<const VqnLayerRow> PermuteRows();
std::span<const VqnLayerRow> SliceRows();
std::span<const VqnLayerRow> LayerNormRows();
std::span<const VqnLayerRow> PoolingRows();
std::span<const VqnLayerRow> QuantizeRows();
std::span<const VqnLayerRow> GatherRows();
std::span<const VqnLayerRow> InstanceNormRows();
std::span<const VqnLayerRow> NearestUpsampleRows();
std::span<const VqnLayerRow> BilinearUpsampleRows();
std::span<const VqnLayerRow> BatchNormRows();
std::span<const VqnLayerRow> ConvolutionRows();
std::span<const VqnLayerRow> ConvActivationRows();
std::span<const VqnLayerRow> ConvBnScaleReLURows();
std::span<const VqnLayerRow> SeparableConvRows();
std::span<const VqnLayerRow> DeconvolutionRows();
std::span<const VqnLayerRow> ConvolutionInt8Rows();
// The order of these declarations has no effect. Registration follows kFamilies in
// layer_table.cpp, where GroupNormRows, for example, comes before BilinearUpsampleRows.
std::span<const VqnLayerRow> GroupNormRows();
std::span<const VqnLayerRow> PadRows();
std::span<const VqnLayerRow> ReduceMeanRows();
std::span<const VqnLayerRow> LutRows();
std::span<const VqnLayerRow> FilterRows();
std::span<const VqnLayerRow> LstmRows();
std::span<const VqnLayerRow> LstmInt8Rows();
std::span<const VqnLayerRow> GruRows();
std::span<const VqnLayerRow> SpectrogramRows();
std::span<const VqnLayerRow> EsfRows();
std::span<const VqnLayerRow> CplxBnRows();
std::span<const VqnLayerRow> FilterNormRows();
std::span<const VqnLayerRow> EinsumRows();
std::span<const VqnLayerRow> SENetBlockRows();
std::span<const VqnLayerRow> WaveRnnRows();
std::span<const VqnLayerRow> MBMSBlockRows();
std::span<const VqnLayerRow> ChromaKeyRows();
std::span<const VqnLayerRow> ImgFusionRows();
std::span<const VqnLayerRow> PixelShuffleRows();
std::span<const VqnLayerRow> ConnectComponentsRows();
std::span<const VqnLayerRow> WarpRows();
std::span<const VqnLayerRow> GridSamplerRows();
std::span<const VqnLayerRow> BilateralFilterRows();
std::span<const VqnLayerRow> CKUVDistanceFilterRows();
std::span<const VqnLayerRow> CorrelationRows();
std::span<const VqnLayerRow> SmoothWeightRows();
std::span<const VqnLayerRow> FrameSmoothRows();
std::span<const VqnLayerRow> FrameSmoothFNRows();

}  // namespace vqn
