// Opens a recurrent suppressor from the input and runs whatever opens once: one byte chooses the kind and rate, four
// (little-endian) give the description's length, the description follows and the weights are the rest. The files live
// in memory and are opened through their descriptors' paths.

#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "compute/orvane/neural/model.h"

namespace {

struct MemoryFile {
  MemoryFile(const uint8_t* data, size_t size) : fd(memfd_create("model", 0)) {
    for (size_t written = 0; fd >= 0 && written < size;) {
      const ssize_t n = write(fd, data + written, size - written);
      if (n <= 0) break;
      written += n;
    }
  }
  ~MemoryFile() {
    if (fd >= 0) close(fd);
  }
  std::string path() const { return "/proc/self/fd/" + std::to_string(fd); }
  int fd;
};

struct Choice {
  int rate;
  int kind;
  int variant;
};
constexpr std::array<Choice, 5> kChoices{
    {{16000, 0, 0}, {8000, 0, 0}, {32000, 0, 0}, {16000, nn_model_params_t::kFarField, 0}, {16000, 0, 1}}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const Choice choice = kChoices[data[0] % kChoices.size()];
  uint32_t length = 0;
  std::memcpy(&length, data + 1, 4);
  data += 5, size -= 5;
  if (length > size) length = static_cast<uint32_t>(size);
  const MemoryFile description(data, length), weights(data + length, size - length);
  if (description.fd < 0 || weights.fd < 0) return 0;
  const std::string description_path = description.path(), weights_path = weights.path();
  const nn_model_params_t params{
      .description_file = description_path.c_str(), .variant = choice.variant, .kind = choice.kind};
  nn_model_t* model = MISTRA_orvane_nn_ns_open(choice.rate, weights_path.c_str(), &params);
  if (model == nullptr) return 0;
  int bins = 0;
  MISTRA_orvane_nn_ns_ctrl(model, nn_model_t::kGainLength, &bins);
  const std::vector<int16_t> block(choice.rate / 50, 1000);
  std::vector<int16_t> out(block.size());
  MISTRA_orvane_nn_ns_run(model, block.data(), static_cast<int>(block.size()), out.data());
  if (choice.rate != 32000) {
    const std::vector<float> power(bins, 1e9f);
    MISTRA_orvane_nn_ns_calc_gain(model, power.data(), bins);
  }
  MISTRA_orvane_nn_ns_close(model);
  return 0;
}
