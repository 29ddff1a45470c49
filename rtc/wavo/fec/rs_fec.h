#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace wavo {

// The erasure code of video slices: any k of k data and m parity packets give back the data. One thread at a time.
class RsFec {
 public:
  static constexpr size_t kMaxCount = 200;
  static constexpr size_t kMaxLength = 2048;
  using Buffers = std::span<uint8_t* const>;

  explicit RsFec(bool encoder_only) : encoder_only_(encoder_only) {}

  // Without `cauchy` the matrix is Vandermonde's.
  bool UpdateParams(uint8_t data_count, uint8_t parity_count, bool cauchy);
  bool Encode(Buffers data, Buffers parity, uint32_t length) const;
  // Fills the data buffers whose positions are not in `received_data`, which ascends.
  bool Decode(Buffers data, std::span<const uint32_t> received_data, Buffers parity,
              std::span<const uint32_t> received_parity, uint32_t length) const;

 private:
  void SetupMatrixF();

  const bool encoder_only_;
  size_t data_count_ = 0;
  size_t parity_count_ = 0;
  bool cauchy_ = false;
  std::vector<uint8_t> generator_;  // One row per parity packet.
};

}  // namespace wavo
