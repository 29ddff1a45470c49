/*
 * Makes parity packets as linear combinations of the data packets and rebuilds lost data from
 * them. UpdateParams fixes the counts and the generator matrix, one row per parity packet, which
 * Encode and Decode then only read. Both ends need the same parameters, since Decode inverts the
 * very rows that Encode used.
 */
#include "rtc/wavo/fec/rs_fec.h"

#include <algorithm>

#include "rtc/wavo/fec/gf256.h"

namespace wavo {
namespace {

bool HasBuffers(RsFec::Buffers buffers, size_t count) {
  return buffers.size() >= count && std::ranges::count(buffers.first(count), nullptr) == 0;
}

// Clears out first, so out must not be one of the inputs.
void Combine(const uint8_t* factors, RsFec::Buffers inputs, uint8_t* out, size_t length) {
  std::fill_n(out, length, 0);
  for (size_t i = 0; i < inputs.size(); ++i) gf256::MultiplyAdd(out, inputs[i], factors[i], length);
}

}  // namespace

bool RsFec::UpdateParams(uint8_t data_count, uint8_t parity_count, bool cauchy) {
  if (data_count == data_count_ && parity_count == parity_count_ && cauchy == cauchy_) return true;
  // Checked before anything is stored, so a refused call leaves the former parameters in force.
  if (data_count == 0 || data_count > kMaxCount || parity_count > kMaxCount) return false;
  data_count_ = data_count;
  parity_count_ = parity_count;
  cauchy_ = cauchy;
  SetupMatrixF();
  return true;
}

void RsFec::SetupMatrixF() {
  generator_.resize(parity_count_ * data_count_);
  for (size_t row = 0; row < parity_count_; ++row) {
    for (size_t column = 0; column < data_count_; ++column) {
      const size_t at = row * data_count_ + column;
      if (cauchy_) {
        // A Cauchy matrix. Row is below parity_count_, so the two numbers differ and the divisor
        // isn't 0: with 2 parity packets, row 1 and column 0 give 1 / (2 ^ 1) = 1 / 3.
        generator_[at] = gf256::Divide(1, (parity_count_ + column) ^ row);
      } else {
        // Column c holds the powers of c + 1, each made from the entry above. Row 0 makes plain
        // XOR parity.
        generator_[at] = row == 0 ? 1 : gf256::Multiply(generator_[at - data_count_], column + 1);
      }
    }
  }
}

bool RsFec::Encode(Buffers data, Buffers parity, uint32_t length) const {
  if (length > kMaxLength || !HasBuffers(data, data_count_) || !HasBuffers(parity, parity_count_)) return false;
  for (size_t row = 0; row < parity_count_; ++row) {
    Combine(&generator_[row * data_count_], data.first(data_count_), parity[row], length);
  }
  return true;
}

bool RsFec::Decode(Buffers data, std::span<const uint32_t> received_data, Buffers parity,
                   std::span<const uint32_t> received_parity, uint32_t length) const {
  if (encoder_only_ || length > kMaxLength || !HasBuffers(data, data_count_)) return false;

  // Each row says how one packet at hand was made from the data; a parity packet takes the row of a missing one.
  std::vector<uint8_t> matrix(data_count_ * data_count_);
  std::vector<uint8_t*> inputs;
  std::vector<size_t> missing;
  for (size_t slot = 0; slot < data_count_; ++slot) {
    uint8_t* row = &matrix[slot * data_count_];
    // Matches only if the received slots ascend without repeats. With 4 data packets, {0, 2, 3}
    // leaves slot 1 to parity.
    if (!received_data.empty() && received_data.front() == slot) {
      received_data = received_data.subspan(1);
      row[slot] = 1;
      inputs.push_back(data[slot]);
      continue;
    }
    if (missing.size() == received_parity.size()) return false;
    const size_t used = received_parity[missing.size()];
    if (used >= parity_count_ || used >= parity.size() || !parity[used]) return false;
    std::copy_n(&generator_[used * data_count_], data_count_, row);
    inputs.push_back(parity[used]);
    missing.push_back(slot);
  }
  // Slots left over were out of order, repeated or out of range. A parity index used twice gives
  // two equal rows, which have no inverse.
  if (!received_data.empty() || !gf256::Invert(matrix, data_count_)) return false;

  // Row s of the inverse rebuilds packet s from the inputs, which stand in slot order. Missing
  // buffers aren't among them, so writing one spoils no later sum.
  for (const size_t slot : missing) Combine(&matrix[slot * data_count_], inputs, data[slot], length);
  return true;
}

}  // namespace wavo
