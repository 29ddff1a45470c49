#pragma once

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layer/vqn_layer.h"
#include "compute/vqn/layers/convolution/resource_tensors.h"

// "GridSampler" resamples image 0 bilinearly at the normalised positions of grid 1 (two planes, x then y, −1 and 1 at
// the outer edges of the edge pixels); grid position (i, j) writes output (i, j), for every image of the batch. The
// grid must have two planes and the image's extent (2 otherwise). The plain class reads zeros outside the image, so a
// sample fades to 0 one pixel outside; the AVX class samples a copy of the image with a zero border of one pixel, its
// position held to half a pixel outside, eight grid columns at a time. A position that is not finite is 0 in the
// plain class and the nearest corner's half in the AVX class; neither reads outside the image.
namespace vqn {

class VqnGridSampler : public VqnLayer {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;

 protected:
  int CheckGrid(const char* tag, const VqnTensorList& inputs) const;
};

class VqnGridSamplerAVX : public VqnGridSampler {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int Clear() override;

 private:
  // The bordered copy of the image, one for each run-time resource, made when a resource first runs the layer.
  VqnResourceTensors bordered_{1};
};

// The AVX2 kernel over the bordered image.
void GridSamperAVX(const VqnBuffFp32Proxy* grid, const VqnBuffFp32Proxy* bordered, VqnBuffFp32Proxy* out, int threads);

VqnLayerPtr create_VqnGridSampler();
VqnLayerPtr create_VqnGridSamplerAVX();

}  // namespace vqn
