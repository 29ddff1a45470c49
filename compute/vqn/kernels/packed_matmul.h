#pragma once

#include <cstddef>
#include <cstdint>

// The packed matrix product under the NC4HW4 convolutions: C = A·B + bias over e positions, a reduction of depth l
// and h output channels.
//
// Packed A: tiles of eP positions; tile t holds, for each depth row k, its eP position values at
// t·l·eP + k·eP. The e mod eP positions left over follow as one block whose depth rows are e mod eP floats apart.
// Packed B: ⌈h/4⌉ blocks; block j holds for each depth row k the weights of outputs 4j … 4j+3 at (j·l + k)·4, the
// outputs past h zero. C: output block j starts sizes[3] bytes after block j − 1 and holds four-channel units, one per
// position.
//
// The size array: [0] A's step per depth row in bytes (eP·4 for a full tile), [1] l, [2] h, [3] C's step per output
// block in bytes, [4] unused (callers store 0), [5] extra bytes between two B blocks.
// The post parameters: [2] the lower and [3] the upper bound of every output after the bias; [0] and [1] are not
// read. Without post parameters neither the bias nor the bounds are applied.
namespace vqn {

// Positions of one full tile (eP), depth granularity (lP = 1) and outputs per B block (hP = 4) of the installed
// product: eP is 12 for the initial kernels, 24 once `FunctionInit` installed the 256-bit ones.
void GetMatMulPackMode(int* eP, int* lP, int* hP);

// Installs the 256-bit kernels, their fused multiply-add forms when `use_fma` is set. Safe to call again and from
// several threads; every later call installs the same kernels for the same flag.
void FunctionInit(bool use_fma);

// Dispatch through the installed kernels. `src` of the A packer is l-deep four-channel data whose planes hold
// `eReal` positions; its first e positions are packed.
void PackC4ForMatMul_A(float* dst, const float* src, size_t e, size_t l, size_t eReal);
// `transposed`: src holds h rows of l values; otherwise l rows of h values.
void PackForMatMul_B(float* dst, const float* src, size_t h, size_t l, bool transposed);
// One full tile of eP positions. C must be 16-byte aligned.
void PackedMatMul(float* C, const float* A, const float* B, const size_t* sizes, const float* post, const float* bias);
// eSize < eP positions; A's depth rows lie sizes[0] bytes (rounded down to a float) apart.
void PackedMatMulRemain(float* C, const float* A, const float* B, size_t eSize, const size_t* sizes, const float* post,
                        const float* bias);

// The kernels themselves. The scratch argument is not read.
void _SSE_PackC4ForMatMul_A(float* dst, const float* src, size_t e, size_t l, size_t eReal);
void _AVX_PackC4ForMatMul_A(float* dst, const float* src, size_t e, size_t l, size_t eReal);
void _SSE_PackForMatMul_B(float* dst, const float* src, size_t h, size_t l, bool transposed);
void _SSE_PackedMatMul(float* C, const float* A, const float* B, const size_t* sizes, const float* scratch,
                       const float* post, const float* bias);
void _SSE_PackedMatMulRemain(float* C, const float* A, const float* B, size_t eSize, const size_t* sizes,
                             const float* scratch, const float* post, const float* bias);
void _AVX_PackedMatMul(float* C, const float* A, const float* B, const size_t* sizes, const float* scratch,
                       const float* post, const float* bias);
void _AVX_PackedMatMulRemain(float* C, const float* A, const float* B, size_t eSize, const size_t* sizes,
                             const float* scratch, const float* post, const float* bias);
void _AVX_PackedMatMulFMA(float* C, const float* A, const float* B, const size_t* sizes, const float* scratch,
                          const float* post, const float* bias);
void _AVX_PackedMatMulRemainFMA(float* C, const float* A, const float* B, size_t eSize, const size_t* sizes,
                                const float* scratch, const float* post, const float* bias);
// Adds the bias (when given) to eSize positions of every output block and clamps them to the post parameters'
// bounds; does nothing without post parameters.
void _SSE_GemmPostTreat(float* C, size_t eSize, const size_t* sizes, const float* post, const float* bias);
void AVX2GemmPostTreat(float* C, size_t eSize, const size_t* sizes, const float* post, const float* bias);

}  // namespace vqn
