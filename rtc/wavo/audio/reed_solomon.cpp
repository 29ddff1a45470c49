#include "rtc/wavo/audio/reed_solomon.h"

#include <bitset>

#include "platform/base/byte_io.h"

namespace vykmistra {
namespace {

constexpr int kFieldOrder = 255;
constexpr int kMaxRows = kMaxDataRows + kMaxParityRows;

struct FieldTables {
  uint8_t exp[2 * kFieldOrder]{};  // Twice over, so that a sum of logarithms needs no reduction.
  uint8_t log[kFieldOrder + 1]{};
};

constexpr FieldTables vSetupTables() {
  constexpr int kPolynomial = 0x11D;
  FieldTables tables;
  for (int i = 0, power = 1; i < kFieldOrder; ++i) {
    tables.exp[i] = tables.exp[i + kFieldOrder] = power;
    tables.log[power] = i;
    power = power & 0x80 ? (power << 1) ^ kPolynomial : power << 1;
  }
  return tables;
}

constexpr FieldTables kField = vSetupTables();

}  // namespace

uint8_t CRSEngine::lMult(uint8_t a, uint8_t b) { return a && b ? kField.exp[kField.log[a] + kField.log[b]] : 0; }

uint8_t CRSEngine::lDiv(uint8_t a, uint8_t b) {
  return a && b ? kField.exp[kField.log[a] + kFieldOrder - kField.log[b]] : 0;
}

CRSEngine::MatrixRow CRSEngine::CodeRow(int index, int data_count, int parity_count) {
  MatrixRow row{};
  for (int column = 0; column < data_count; ++column) {
    row[column] = index < data_count ? index == column : lDiv(1, (index - data_count) ^ (parity_count + column));
  }
  return row;
}

void CRSEngine::AddScaled(uint8_t factor, std::span<const uint8_t> source, uint8_t* target) {
  if (factor == 0) return;
  for (const uint8_t byte : source) *target++ ^= lMult(factor, byte);
}

int CRSEncoder::enRSEncodeProcess(const uint8_t* data, uint8_t* parity, int data_count, int parity_count, int length) {
  if (!data || !parity || data_count > kMaxDataRows || parity_count > kMaxParityRows || length < 0 ||
      length > kRowStride) {
    return kRSInvalidArguments;
  }
  for (int row = 0; row < parity_count; ++row) {
    uint8_t* target = parity + row * kRowStride;
    std::fill_n(target, length, 0);
    const MatrixRow weights = CodeRow(data_count + row, data_count, parity_count);
    for (int column = 0; column < data_count; ++column) {
      AddScaled(weights[column], std::span(data + column * kRowStride, length), target);
    }
  }
  return kRSOk;
}

int CRSDecoder::CheckRSParameters(const FECHeader& header) {
  const bool valid = header.fec_type == kFecTypeReedSolomon && header.length >= 1 && header.length <= kMaxRowLength &&
                     header.index < kMaxRows && header.data_count >= 1 && header.data_count <= kMaxDataRows &&
                     header.parity_count <= kMaxParityRows && header.data_count + header.parity_count < kMaxRows;
  return valid ? kRSOk : kRSInvalidHeader;
}

int CRSDecoder::enRSDecodeProcess(const FECHeader& group, std::span<const FecRow> rows, std::vector<uint8_t>* output) {
  if (const int error = CheckRSParameters(group)) return error;
  const int count = group.data_count;
  if (rows.empty()) return kRSNoRows;
  if (std::ssize(rows) < count) return kRSTooFewRows;

  Matrix matrix{};
  std::bitset<kMaxRows> seen;
  for (int i = 0; i < count; ++i) {
    const int index = rows[i].header.index;
    if (CheckRSParameters(rows[i].header) || index >= count + group.parity_count) return kRSInvalidHeader;
    if (rows[i].bytes.size() > group.length) return kRSInvalidHeader;
    if (seen[index]) return kRSDuplicateRow;
    seen[index] = true;
    matrix[i] = CodeRow(index, count, group.parity_count);
  }

  const Matrix inverse = Invert(matrix, count);
  output->assign(count * group.length, 0);
  for (int row = 0; row < count; ++row) {
    for (int i = 0; i < count; ++i) AddScaled(inverse[row][i], rows[i].bytes, output->data() + row * group.length);
  }
  return kRSOk;
}

// Gauss-Jordan. Distinct rows of this code are always independent, so a pivot exists.
CRSDecoder::Matrix CRSDecoder::Invert(Matrix matrix, int size) {
  Matrix inverse{};
  for (int i = 0; i < size; ++i) inverse[i][i] = 1;
  for (int column = 0; column < size; ++column) {
    int pivot = column;
    for (int row = column + 1; row < size; ++row) {
      if (matrix[row][column] > matrix[pivot][column]) pivot = row;
    }
    std::swap(matrix[column], matrix[pivot]);
    std::swap(inverse[column], inverse[pivot]);
    const uint8_t divisor = matrix[column][column];
    for (uint8_t& entry : matrix[column]) entry = lDiv(entry, divisor);
    for (uint8_t& entry : inverse[column]) entry = lDiv(entry, divisor);
    for (int row = 0; row < size; ++row) {
      if (row == column) continue;
      const uint8_t factor = matrix[row][column];
      AddScaled(factor, matrix[column], matrix[row].data());
      AddScaled(factor, inverse[column], inverse[row].data());
    }
  }
  return inverse;
}

std::vector<uint8_t> CRSDataGroupSend::vFmtEncodeHeader(const FECHeader& header, uint16_t sequence,
                                                        const uint8_t* parity) {
  platform::ByteWriter block;
  block.U8(kFecTypeReedSolomon).Put("RS").U16(header.length);
  block.U8(header.index).U8(header.data_count).U8(header.parity_count).U16(sequence);
  return block.Put({parity, header.length}).Put("CD").Take();
}

}  // namespace vykmistra
