/*
 * Runs the shared GRU recurrence on Avx2<false> lanes, one entry for each of the four forms. The
 * two flags after the lane type choose the Keras form and the sigmoid candidate, in that order.
 */
#include "compute/vqn/layers/gru/gru_kernel.h"
#include "compute/vqn/layers/math/gate_products_avx2.h"

namespace vqn {

int VqnGruAVXImpl::GRU_Tanh_avx() {
  lanes::GruRecurrence<lanes::Avx2<false>, false, false>(lanes::RunOf(*this));
  return 0;
}

int VqnGruAVXImpl::GRU_Sigmoid_avx() {
  lanes::GruRecurrence<lanes::Avx2<false>, false, true>(lanes::RunOf(*this));
  return 0;
}

int VqnGruAVXImpl::Keras_GRU_Tanh_avx() {
  lanes::GruRecurrence<lanes::Avx2<false>, true, false>(lanes::RunOf(*this));
  return 0;
}

int VqnGruAVXImpl::Keras_GRU_Sigmoid_avx() {
  lanes::GruRecurrence<lanes::Avx2<false>, true, true>(lanes::RunOf(*this));
  return 0;
}

}  // namespace vqn
