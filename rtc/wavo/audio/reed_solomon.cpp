/*
 * Makes parity rows as weighted sums of the data rows, and gets lost data back by inverting the
 * matrix of the weights behind the rows that arrived. Encoder and decoder both take the weights
 * from CodeRow, so a change there makes parity from a sender with the former weights undecodable.
 * Nothing is kept between calls. The encoder works on rows at a fixed stride, while the decoder
 * packs its output at the group's row length.
 */
#include "rtc/wavo/audio/reed_solomon.h"

#include <bitset>

#include "platform/base/byte_io.h"
#include "rtc/wavo/fec/gf256.h"

namespace vykmistra {
namespace {

namespace gf256 = wavo::gf256;

constexpr int kMaxRows = kMaxDataRows + kMaxParityRows;

}  // namespace

CRSEngine::MatrixRow CRSEngine::CodeRow(int index, int data_count, int parity_count) {
  MatrixRow row{};
  for (int column = 0; column < data_count; ++column) {
    // Data rows stand for themselves, with weight 1 in their own column. In parity rows the first
    // operand is below parity_count and the second is not, so they differ and the divisor is not
    // 0. With 5 data and 3 parity rows, row 5 starts with 1 / (0 ^ 3).
    row[column] =
        index < data_count ? index == column : gf256::Divide(1, (index - data_count) ^ (parity_count + column));
  }
  return row;
}

void CRSEngine::AddScaled(uint8_t factor, std::span<const uint8_t> source, uint8_t* target) {
  gf256::MultiplyAdd(target, source.data(), factor, source.size());
}

int CRSEncoder::enRSEncodeProcess(const uint8_t* data, uint8_t* parity, int data_count, int parity_count, int length) {
  if (!data || !parity || data_count > kMaxDataRows || parity_count > kMaxParityRows || length < 0 ||
      length > kRowStride) {
    return kRSInvalidArguments;
  }
  for (int row = 0; row < parity_count; ++row) {
    uint8_t* target = parity + row * kRowStride;
    // Sums are added up in place, so the target must start at zero. Bytes from length up to the
    // stride stay untouched.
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
  // Comes first because the counts and the length size the matrix and the output.
  if (const int error = CheckRSParameters(group)) return error;
  const int count = group.data_count;
  if (rows.empty()) return kRSNoRows;
  if (std::ssize(rows) < count) return kRSTooFewRows;

  std::vector<uint8_t> matrix(count * count);
  std::bitset<kMaxRows> seen;
  for (int i = 0; i < count; ++i) {
    const int index = rows[i].header.index;
    if (CheckRSParameters(rows[i].header) || index >= count + group.parity_count) return kRSInvalidHeader;
    // A longer row would be written past its place in the output. A shorter one counts as padded
    // with zeros.
    if (rows[i].bytes.size() > group.length) return kRSInvalidHeader;
    // Two equal rows would make the matrix singular.
    if (seen[index]) return kRSDuplicateRow;
    seen[index] = true;
    std::copy_n(CodeRow(index, count, group.parity_count).begin(), count, &matrix[i * count]);
  }

  // Inverts in place: from here on, row r of the matrix holds the factors that turn the received
  // rows into data row r.
  if (!gf256::Invert(matrix, count)) return kRSInvalidHeader;
  output->assign(count * group.length, 0);
  for (int row = 0; row < count; ++row) {
    for (int i = 0; i < count; ++i)
      AddScaled(matrix[row * count + i], rows[i].bytes, output->data() + row * group.length);
  }
  return kRSOk;
}

std::vector<uint8_t> CRSDataGroupSend::vFmtEncodeHeader(const FECHeader& header, uint16_t sequence,
                                                        const uint8_t* parity) {
  platform::ByteWriter block;
  // Ten bytes go before the parity and two behind it, which makes up kOverhead.
  block.U8(kFecTypeReedSolomon).Put("RS").U16(header.length);
  block.U8(header.index).U8(header.data_count).U8(header.parity_count).U16(sequence);
  return block.Put({parity, header.length}).Put("CD").Take();
}

}  // namespace vykmistra
