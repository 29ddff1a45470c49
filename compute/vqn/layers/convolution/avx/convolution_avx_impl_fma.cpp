// Instantiates the kernel bodies with `use_fma` true, for either `multi_thread` value.
#define VQN_CONV_AVX_FMA true
#include "compute/vqn/layers/convolution/avx/convolution_avx_kernels.h"
