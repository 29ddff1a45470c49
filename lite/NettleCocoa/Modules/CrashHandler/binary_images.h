#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nettle {

// One loaded image as the dynamic loader lists it.
struct LoadedImage {
  std::string name;  // After the last "/", or "???".
  std::string path;
  uint64_t baseAddress = 0;  // Where the image's first segment is mapped.
  uint64_t endAddress = 0;   // The last byte of its code segment.
  std::string uuid;          // The first 16 bytes of its build id in lower-case hexadecimal, or empty.
  std::string arch;
  bool executable = false;
};

// The executable is the entry that /proc/self/exe names.
std::vector<LoadedImage> LoadedImages();
LoadedImage MainExecutableImage();

// The text of a 64-bit address, "0x" and 16 digits; 18 zeros for 0.
std::string FormatAddress(uint64_t address);

}  // namespace nettle
