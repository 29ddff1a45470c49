/*
 * Parses received FEC blocks and rebuilds a group's lost audio packets from them. DecodeFecHeader
 * turns a block into a checked row; a FecGroup collects such rows along with the audio packets
 * that arrived, sorted by their index in the group. DoFecDec passes them to the Reed-Solomon
 * decoder, and RebuiltRow then cuts single rows out of its output.
 */
#include "rtc/wavo/audio/fec_group.h"

#include "platform/base/byte_io.h"
#include "rtc/mistra_base/log/log.h"

namespace wavo::audio {
namespace {

using namespace vykmistra;

// Either byte of a sync word suffices.
bool ResemblesSyncWord(std::string_view found, std::string_view word) {
  // The size is compared first because a block cut short leaves no two characters to index.
  return found.size() == word.size() && (found[0] == word[0] || found[1] == word[1]);
}

bool IsValidFecPacket(const FECHeader& header, std::string_view start_word, std::string_view end_word) {
  constexpr int kRowLimit = 20;
  const int rows = header.data_count + header.parity_count;
  const auto refuse = [](std::string_view field, int value) {
    MISTRA_LOG(kError, "FECDec RS {}: {}", field, value);
    return false;
  };
  if (header.fec_type != kFecTypeReedSolomon) return refuse("type", header.fec_type);
  if (header.length < 1 || header.length > kMaxRowLength) return refuse("Len", header.length);
  if (header.index >= kRowLimit) return refuse("Id", header.index);
  if (header.data_count < 1 || header.data_count > kMaxDataRows) return refuse("N", header.data_count);
  if (header.parity_count > kMaxDataRows || rows >= kRowLimit) return refuse("M", header.parity_count);
  // Data rows come first, so with 4 data and 2 parity rows only indexes 4 and 5 denote parity.
  if (header.index < header.data_count || header.index >= rows) return refuse("Id", header.index);
  if (!ResemblesSyncWord(start_word, "RS")) {
    MISTRA_LOG(kError, "FECDec Decode RS sync word fmt error");
    return false;
  }
  if (!ResemblesSyncWord(end_word, "CD")) {
    MISTRA_LOG(kError, "FECDec Decode CD sync word fmt error.");
    return false;
  }
  return true;
}

}  // namespace

std::optional<FecRow> DecodeFecHeader(std::span<const uint8_t> block, uint32_t transport_timestamp) {
  platform::ByteReader reader(block);
  FECHeader header{.timestamp = transport_timestamp};
  header.fec_type = reader.U8();
  const std::string_view start_word = reader.Text(2);
  header.length = reader.U16();
  header.index = reader.U8();
  header.data_count = reader.U8();
  header.parity_count = reader.U8();
  // The number in the block belongs to the data packet at the same place as this parity row. For
  // 101 with 4 data rows and index 5, the place is 1 and the group starts at 100.
  header.base_sequence = reader.U16() + header.data_count - header.index;
  const platform::ByteView parity = reader.Take(header.length);
  // A block that is too short has no end word.
  if (!IsValidFecPacket(header, start_word, reader.Text(2))) return std::nullopt;
  return FecRow{header, platform::ToBytes(parity)};
}

bool FecGroup::IsGroupMember(uint16_t sequence) const {
  // The cast lets the numbers wrap: from base 65534 with 4 data rows, 1 is at distance 3 and
  // belongs, while 65533 is at 65535 and does not.
  return static_cast<uint16_t>(sequence - header_.base_sequence) < header_.data_count;
}

bool FecGroup::AddParity(FecRow row) {
  if (row.header.length != header_.length || row.header.data_count != header_.data_count ||
      row.header.parity_count != header_.parity_count) {
    return false;
  }
  // Copied before the move below takes the row away.
  header_ = row.header;
  Store(std::move(row));
  return true;
}

void FecGroup::AddAudio(uint16_t sequence, std::span<const uint8_t> packet) {
  if (!IsGroupMember(sequence) || packet.empty() || packet.size() > header_.length) return;
  FecRow row{header_, {packet.begin(), packet.end()}};
  row.header.index = static_cast<uint8_t>(sequence - header_.base_sequence);
  Store(std::move(row));
}

void FecGroup::Store(FecRow row) {
  const auto index_of = [](const FecRow& stored) { return stored.header.index; };
  const auto place = std::ranges::lower_bound(rows_, row.header.index, {}, index_of);
  // One row per index: a repeated one replaces the stored row and does not count twice.
  if (place != rows_.end() && index_of(*place) == row.header.index) {
    *place = std::move(row);
  } else {
    rows_.insert(place, std::move(row));
  }
}

bool FecGroup::DoFecDec() { return CRSDecoder::enRSDecodeProcess(header_, rows_, &output_) == kRSOk; }

std::span<const uint8_t> FecGroup::RebuiltRow(int index) const {
  // Rows lie back to back at the common length, so a shorter packet comes back with its padding.
  return std::span(output_).subspan(index * header_.length, header_.length);
}

}  // namespace wavo::audio
