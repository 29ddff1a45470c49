#include "lite/NettleCocoa/Modules/CrashHandler/binary_images.h"

#include <elf.h>
#include <link.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace nettle {
namespace {

constexpr size_t kUuidBytes = 16;

std::string BuildIdOf(const dl_phdr_info& info) {
  for (int i = 0; i < info.dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info.dlpi_phdr[i];
    if (header.p_type != PT_NOTE) continue;
    const auto* at = reinterpret_cast<const uint8_t*>(info.dlpi_addr + header.p_vaddr);
    const uint8_t* end = at + header.p_memsz;
    while (at + sizeof(ElfW(Nhdr)) <= end) {
      ElfW(Nhdr) note;
      std::memcpy(&note, at, sizeof note);
      const uint8_t* name = at + sizeof note;
      const uint8_t* desc = name + ((note.n_namesz + 3) & ~3u);
      const uint8_t* next = desc + ((note.n_descsz + 3) & ~3u);
      if (next > end) break;
      if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
        std::string hex;
        char pair[3];
        for (size_t k = 0; k < std::min<size_t>(note.n_descsz, kUuidBytes); ++k) {
          std::snprintf(pair, sizeof pair, "%02x", desc[k]);
          hex += pair;
        }
        return hex;
      }
      at = next;
    }
  }
  return {};
}

int Collect(dl_phdr_info* info, size_t, void* data) {
  auto& images = *static_cast<std::vector<LoadedImage>*>(data);
  LoadedImage image;
  image.path = info->dlpi_name ? info->dlpi_name : "";
  uint64_t lowest = UINT64_MAX;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD) continue;
    const uint64_t start = info->dlpi_addr + header.p_vaddr;
    lowest = std::min(lowest, start);
    if (header.p_flags & PF_X) image.endAddress = start + header.p_memsz - 1;
  }
  if (lowest == UINT64_MAX) return 0;
  image.baseAddress = lowest;
  // The loader lists the executable first, without a name.
  if (images.empty()) {
    std::error_code error;
    image.path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    image.executable = true;
  }
  const size_t slash = image.path.rfind('/');
  image.name = slash == std::string::npos ? "???" : image.path.substr(slash + 1);
  image.uuid = BuildIdOf(*info);
  image.arch = "x86_64";
  images.push_back(std::move(image));
  return 0;
}

}  // namespace

std::vector<LoadedImage> LoadedImages() {
  std::vector<LoadedImage> images;
  dl_iterate_phdr(Collect, &images);
  return images;
}

LoadedImage MainExecutableImage() {
  for (LoadedImage& image : LoadedImages()) {
    if (image.executable) return image;
  }
  return {};
}

std::string FormatAddress(uint64_t address) {
  char text[24];
  std::snprintf(text, sizeof text, "%#018llx", static_cast<unsigned long long>(address));
  return text;
}

}  // namespace nettle
