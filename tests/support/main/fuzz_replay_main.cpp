// Takes libFuzzer's place in ordinary builds: feeds the target every file of the folders on the command line.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" [[gnu::weak]] int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  int replayed = 0;
  for (int i = 1; i < argc; ++i) {
    for (const auto& file : std::filesystem::directory_iterator(argv[i])) {
      std::cout << file.path().filename().string() << std::endl;
      std::vector<uint8_t> input(file.file_size());
      std::ifstream(file.path(), std::ios::binary).read(reinterpret_cast<char*>(input.data()), std::ssize(input));
      LLVMFuzzerTestOneInput(input.data(), input.size());
      ++replayed;
    }
  }
  if (replayed == 0) std::cerr << "The corpus is empty.\n";
  return replayed == 0;
}
