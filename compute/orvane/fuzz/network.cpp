// Opens the input as a network file and runs whatever opens once, with arrays of exactly the network's sizes, so that
// the address sanitiser sees any overrun. The file lives in memory and is opened through its descriptor's path.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "compute/orvane/neural/network.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = memfd_create("network", 0);
  if (fd < 0) return 0;
  for (size_t written = 0; written < size;) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n <= 0) break;
    written += n;
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (nn_network* net = MISTRA_orvane_nn_open(path.c_str())) {
    std::vector<float> input(orvane::NetworkInputSize(net), 0.5f);
    std::vector<float> output(orvane::NetworkOutputSize(net));
    MISTRA_orvane_nn_run(net, input.data(), output.data());
    MISTRA_orvane_nn_close(net);
  }
  close(fd);
  return 0;
}
