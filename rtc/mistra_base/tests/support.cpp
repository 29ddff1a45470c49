/*
 * Reads a folder's logs back as text for the tests and prepares old or large files. LogText goes
 * through the sorted names from NamesIn and sends one kind through InflateStreams. A folder that
 * can't be opened counts as empty.
 */
#include "rtc/mistra_base/tests/support.h"

#include <zlib.h>

namespace mistra::test {

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(folder, missing)) names.push_back(entry.path().filename());
  std::ranges::sort(names);
  return names;
}

std::string InflateStreams(std::string deflated) {
  z_stream stream{.next_in = reinterpret_cast<Bytef*>(deflated.data()), .avail_in = static_cast<uInt>(deflated.size())};
  inflateInit2(&stream, -MAX_WBITS);
  std::string text;
  int result = Z_OK;
  while (result == Z_OK) {
    char chunk[4096];
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    // Once the input is used up, zlib can't go on and returns Z_BUF_ERROR, the normal end of this
    // loop. A stream cut short ends the same way, with the text so far.
    result = inflate(&stream, Z_NO_FLUSH);
    text.append(chunk, sizeof chunk - stream.avail_out);
    // The reset keeps the input position, so the next stream starts right behind this one.
    if (result == Z_STREAM_END) result = inflateReset(&stream);
  }
  inflateEnd(&stream);
  if (result != Z_BUF_ERROR) throw std::runtime_error("damaged deflate stream");
  return text;
}

std::string LogText(const fs::path& folder) {
  std::string text;
  for (const std::string& name : NamesIn(folder)) {
    if (name.starts_with("Mistra_C_")) text += InflateStreams(ReadFile(folder / name));
    if (name.starts_with("Mistra_R_")) text += ReadFile(folder / name);
  }
  return text;
}

void MakeOlder(const fs::path& file, std::chrono::seconds age) {
  fs::last_write_time(file, fs::last_write_time(file) - age);
}

void WriteSparseFile(const fs::path& file, uint64_t size) {
  WriteFile(file, "");
  fs::resize_file(file, size);
}

}  // namespace mistra::test
