// Drives the format converter through configurations and blocks that the input picks. Buffers have exactly the
// promised sizes, so that the address sanitiser sees any overrun.

#include "compute/orvane/convert/format_converter.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace {

// Gives zeros once the input is used up.
class Choices {
 public:
  explicit Choices(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool empty() const { return bytes_.empty(); }

  int Byte() {
    if (empty()) return 0;
    const int byte = bytes_.front();
    bytes_ = bytes_.subspan(1);
    return byte;
  }

  int Word() {
    // Read in a statement of its own, because the operands of | have no fixed order of evaluation.
    const int high = Byte();
    return high << 8 | Byte();
  }

  // Twelve of the 15 choices are common rates. One gives multiples of 100 from 0 to 199900, and
  // two give odd values from -100 to 196505, so that zero and negative rates are tried too.
  int Rate() {
    constexpr std::array kCommon = {8000,  11025, 16000, 22050, 24000,  32000,
                                    44100, 48000, 88200, 96000, 192000, 384000};
    const size_t choice = Byte() % (kCommon.size() + 3);
    if (choice < kCommon.size()) return kCommon[choice];
    if (choice == kCommon.size()) return Word() % 2000 * 100;
    return 3 * Word() - 100;
  }

  int Channels() { return Byte() % 8; }
  // Runs from -1 to kSampleFormatCount, one step beyond the valid indices at either end.
  int Format() { return Byte() % (orvane::kSampleFormatCount + 2) - 1; }

 private:
  std::span<const uint8_t> bytes_;
};

// Members are initialised in the order of their declaration, which fixes which input bytes feed
// which field.
struct Configuration {
  explicit Configuration(Choices& choices)
      : in_rate(choices.Rate()),
        out_rate(choices.Rate()),
        in_channels(choices.Channels()),
        out_channels(choices.Channels()),
        in_format(choices.Format()),
        out_format(choices.Format()) {}

  int in_rate, out_rate, in_channels, out_channels, in_format, out_format;
};

void RunBlock(FormatConverter* converter, const Configuration& c, Choices& choices) {
  const int limit = c.in_rate / 50;
  // Ranges from 0 to limit + 1, one frame more than a 20 ms block. At 8000 Hz that is 0 to 161. An
  // input that is used up gives the oversized block.
  const int frames = limit + 1 - choices.Word() % (limit + 2);
  // Widened to 64 bits, since frames times rate can exceed an int: 7681 * 384000 does.
  const size_t out_frames = int64_t{frames} * c.out_rate / c.in_rate;

  // A short pattern, repeated, makes the loud periodic signals that strain the fixed-point filters.
  std::vector<uint8_t> pattern(1 + choices.Byte() % 32);
  for (uint8_t& byte : pattern) byte = choices.Byte();
  std::vector<uint8_t> in(frames * c.in_channels * orvane::SampleSize(c.in_format));
  for (size_t i = 0; i < in.size(); ++i) in[i] = pattern[i % pattern.size()];
  std::vector<uint8_t> out(out_frames * c.out_channels * orvane::SampleSize(c.out_format));

  const int result = MISTRA_osprel_format_converter_run(converter, in.data(), frames, out.data());
  // An oversized block must be refused with -3 and any other must return 0. The result goes
  // unchecked when there is no room for output.
  if (!out.empty() && result != (frames > limit ? -3 : 0)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr int kMaxSteps = 12;
  Choices choices({data, size});
  Configuration c(choices);
  FormatConverter* converter = MISTRA_osprel_format_converter_open(c.in_rate, c.out_rate, c.in_channels, c.out_channels,
                                                                   c.in_format, c.out_format);
  // Stops when the input runs out, though a step already begun finishes on zeros. A failed open
  // skips the loop.
  for (int step = 0; converter && step < kMaxSteps && !choices.empty(); ++step) {
    const int action = choices.Byte() % 8;
    if (action == 0) {
      const Configuration next(choices);
      const int result = MISTRA_osprel_format_converter_set_dataformat(
          converter, next.in_rate, next.out_rate, next.in_channels, next.out_channels, next.in_format, next.out_format);
      // RunBlock sizes its buffers from `c`, so it has to keep describing the format in force when
      // a change is refused.
      if (result == 0) c = next;
    } else if (action == 1) {
      MISTRA_osprel_format_converter_set_high_quality(converter, choices.Byte() % 3);
    } else {
      RunBlock(converter, c, choices);
    }
  }
  MISTRA_osprel_format_converter_close(converter);
  return 0;
}
