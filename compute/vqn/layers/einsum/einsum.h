#pragma once

#include <array>
#include <vector>

#include "compute/vqn/layer/vqn_layer.h"

// "Einsum": one contraction of two fp32 tensors by a plan the model converter made from the equation. Each input is
// rearranged into a dense canonical block ("transpose_ipt0/1": the canonical position of each of its axes n, c, h, w,
// or −1 to sum that axis out); each of the first "out_axis_num" output axes reads one canonical axis of each input
// ("ipt0_map", "ipt1_map"; −1 where an input lacks it), and the innermost K values of the blocks are summed when the
// inputs have axes the output lacks. At least one input must run along the last output axis. The plan is made for the
// shapes of a call and made again when they change; a plan that would read outside a block is refused.
namespace vqn {

class VqnEinsum : public VqnLayer {
 public:
  using Axes = std::array<int32_t, 4>;

  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  bool support_inplace() override { return false; }
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  // out[p] for every output position: X times Y, Y running along the last axis with X (SS) or not (ZS), or the sum of
  // K such products (ZMSM, SMSM). n, c, h, w are the output's sizes.
  virtual int InnerProcess_ZS(const float* x, const float* y, const Axes& x_strides, const Axes& y_strides, int n,
                              int c, int h, int w, int axes, const Axes& out_strides, float* out);
  virtual int InnerProcess_SS(const float* x, const float* y, const Axes& x_strides, const Axes& y_strides, int n,
                              int c, int h, int w, int axes, const Axes& out_strides, float* out);
  virtual int InnerProcess_ZMSM(const float* x, const float* y, const Axes& x_strides, const Axes& y_strides, int n,
                                int c, int h, int w, int axes, int k, const Axes& out_strides, float* out);
  virtual int InnerProcess_SMSM(const float* x, const float* y, const Axes& x_strides, const Axes& y_strides, int n,
                                int c, int h, int w, int axes, int k, const Axes& out_strides, float* out);

  bool prepared = false;
  int32_t out_axis_num = 0;
  int32_t ipt0_size = 0, ipt1_size = 0;
  int32_t out_count = 0;
  int32_t contract_len = 1;  // K
  uint32_t process_case = 0;
  std::vector<bool> out_size_need_compare;
  std::vector<std::vector<int32_t>> out_size_info;
  Axes transpose_ipt0{}, transpose_ipt1{};
  Axes ipt0_strides{}, ipt1_strides{};
  Axes out_strides{};
  Axes ipt0_map{}, ipt1_map{};  // −1 stored as 4
  std::array<int32_t, 5> ipt0_dims{}, ipt1_dims{};
  std::vector<float> ipt0_buffer, ipt1_buffer, out_accumulator;
  VqnBlobDimension_ ipt0_dimension{}, ipt1_dimension{};

 private:
  int Prepare(const VqnTensorList& inputs, const VqnTensor& output);
  // The shapes the plan was made for.
  std::array<VqnBlobDimension_, 3> planned_{};
};

class VqnEinsumAVX : public VqnEinsum {
 public:
  int InnerProcess_ZS(const float* x, const float* y, const Axes& x_strides, const Axes& y_strides, int n, int c, int h,
                      int w, int axes, const Axes& out_strides, float* out) override;
  int InnerProcess_SS(const float* x, const float* y, const Axes& x_strides, const Axes& y_strides, int n, int c, int h,
                      int w, int axes, const Axes& out_strides, float* out) override;
  int InnerProcess_ZMSM(const float* x, const float* y, const Axes& x_strides, const Axes& y_strides, int n, int c,
                        int h, int w, int axes, int k, const Axes& out_strides, float* out) override;
  int InnerProcess_SMSM(const float* x, const float* y, const Axes& x_strides, const Axes& y_strides, int n, int c,
                        int h, int w, int axes, int k, const Axes& out_strides, float* out) override;
};

// The AVX2 kernels, with the arguments of the layer's.
int InnerProcess_ZS_AVX(const float* x, const float* y, const VqnEinsum::Axes& x_strides,
                        const VqnEinsum::Axes& y_strides, int n, int c, int h, int w, int axes,
                        const VqnEinsum::Axes& out_strides, float* out);
int InnerProcess_SS_AVX(const float* x, const float* y, const VqnEinsum::Axes& x_strides,
                        const VqnEinsum::Axes& y_strides, int n, int c, int h, int w, int axes,
                        const VqnEinsum::Axes& out_strides, float* out);
int InnerProcess_ZMSM_AVX(const float* x, const float* y, const VqnEinsum::Axes& x_strides,
                          const VqnEinsum::Axes& y_strides, int n, int c, int h, int w, int axes, int k,
                          const VqnEinsum::Axes& out_strides, float* out);
int InnerProcess_SMSM_AVX(const float* x, const float* y, const VqnEinsum::Axes& x_strides,
                          const VqnEinsum::Axes& y_strides, int n, int c, int h, int w, int axes, int k,
                          const VqnEinsum::Axes& out_strides, float* out);

VqnLayerPtr create_VqnEinsum();
VqnLayerPtr create_VqnEinsumAVX();

}  // namespace vqn
