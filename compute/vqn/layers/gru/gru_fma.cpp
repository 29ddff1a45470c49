/*
 * Runs the standard form of the recurrence on Avx2<true> lanes, with a tanh or a sigmoid
 * candidate; no Keras entry exists here.
 */
#include "compute/vqn/layers/gru/gru_kernel.h"
#include "compute/vqn/layers/math/gate_products_avx2.h"

namespace vqn {

int VqnGruAVXImpl::GRU_Tanh_fma() {
  lanes::GruRecurrence<lanes::Avx2<true>, false, false>(lanes::RunOf(*this));
  return 0;
}

int VqnGruAVXImpl::GRU_Sigmoid_fma() {
  lanes::GruRecurrence<lanes::Avx2<true>, false, true>(lanes::RunOf(*this));
  return 0;
}

}  // namespace vqn
