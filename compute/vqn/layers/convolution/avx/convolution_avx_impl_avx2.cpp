// Instantiates the kernel bodies with `use_fma` false, for either `multi_thread` value.
#define VQN_CONV_AVX_FMA false
#include "compute/vqn/layers/convolution/avx/convolution_avx_kernels.h"
