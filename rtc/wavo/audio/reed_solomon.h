#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// A systematic erasure code over GF(2^8) on a Cauchy matrix: any N rows of a group rebuild its N data rows.
namespace vykmistra {

inline constexpr int kMaxDataRows = 10;
inline constexpr int kMaxParityRows = 20;
inline constexpr int kRowStride = 2048;
inline constexpr int kMaxRowLength = 2035;
inline constexpr uint8_t kFecTypeReedSolomon = 1;

enum RSResult {
  kRSOk = 0,
  kRSNoRows = 0x8002,
  kRSTooFewRows = 0x8003,
  kRSDuplicateRow = 0x8006,
  kRSInvalidHeader = 0x8008,
  kRSInvalidArguments = 0x800F,
};

struct FECHeader {
  uint16_t length = 0;  // Of every row of the group.
  uint8_t index = 0;    // Data rows come first.
  uint8_t data_count = 0;
  uint8_t parity_count = 0;
  uint16_t base_sequence = 0;  // Of the group's first audio packet.
  uint8_t fec_type = 0;
  uint32_t timestamp = 0;  // Transport time of the FEC packet that brought this header.
};

struct FecRow {
  FECHeader header;
  std::vector<uint8_t> bytes;
};

class CRSEngine {
 protected:
  using MatrixRow = std::array<uint8_t, kMaxDataRows>;

  // The weights of the data rows in row `index` of a group.
  static MatrixRow CodeRow(int index, int data_count, int parity_count);
  // target += factor * source
  static void AddScaled(uint8_t factor, std::span<const uint8_t> source, uint8_t* target);
};

class CRSEncoder : public CRSEngine {
 public:
  // Rows lie kRowStride apart.
  static int enRSEncodeProcess(const uint8_t* data, uint8_t* parity, int data_count, int parity_count, int length);
};

class CRSDecoder : public CRSEngine {
 public:
  // Uses the first N rows, and leaves the N data rows one after the other in `output`.
  static int enRSDecodeProcess(const FECHeader& group, std::span<const FecRow> rows, std::vector<uint8_t>* output);
  static int CheckRSParameters(const FECHeader& header);
};

// The block that carries one parity row:
//
//   1 'R' 'S' length:2 index N M sequence:2 parity 'C' 'D'
class CRSDataGroupSend {
 public:
  static constexpr size_t kOverhead = 12;

  // Parity row r names the sequence number of the group's audio packet r.
  static std::vector<uint8_t> vFmtEncodeHeader(const FECHeader& header, uint16_t sequence, const uint8_t* parity);
};

}  // namespace vykmistra
