/*
 * Converts between FLV files and lists of tags for the demuxer tests, and hands file contents and
 * openssl output over as byte vectors. WriteFlv undoes ReadFlvTags for type, timestamp and body;
 * TagBytes fills the remaining tag fields afresh, so those of the input are not carried over.
 */
#include "rtc/sdk/live/common/demuxer/tests/flv_file.h"

#include <stdexcept>

#include "tests/support/home.h"
#include "tests/support/process.h"

namespace mistra::live::test {

using namespace test_support;

namespace {

uint32_t BigEndian(const Bytes& bytes, size_t at, size_t count) {
  uint32_t value = 0;
  for (size_t i = 0; i < count; ++i) value = value << 8 | bytes.at(at + i);
  return value;
}

void Put(Bytes& out, uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<FlvTag> ReadFlvTags(const Bytes& file) {
  if (file.size() < 13 || file[0] != 'F') throw std::runtime_error("no FLV file");
  std::vector<FlvTag> tags;
  // Bytes 5 to 8 hold the header length, 9 in the files of WriteFlv; with the 4-byte
  // PreviousTagSize behind it the first tag starts at 13.
  size_t at = BigEndian(file, 5, 4) + 4;
  while (at + 11 <= file.size()) {
    FlvTag tag;
    tag.type = file[at];
    const uint32_t size = BigEndian(file, at + 1, 3);
    // The byte behind the low 24 bits is the high one: 00 00 01 02 reads as 0x02000001.
    tag.timestamp = BigEndian(file, at + 4, 3) | uint32_t{file[at + 7]} << 24;
    tag.body.assign(file.begin() + at + 11, file.begin() + at + 11 + size);
    tags.push_back(std::move(tag));
    at += 11 + size + 4;
  }
  return tags;
}

Bytes TagBytes(const FlvTag& tag) {
  Bytes out;
  out.push_back(tag.type);
  Put(out, tag.body.size(), 3);
  Put(out, tag.timestamp & 0xFFFFFF, 3);
  out.push_back(static_cast<uint8_t>(tag.timestamp >> 24));
  Put(out, 0, 3);
  out.insert(out.end(), tag.body.begin(), tag.body.end());
  // PreviousTagSize counts header and body but not itself: 16 for a body of 5 bytes.
  Put(out, tag.body.size() + 11, 4);
  return out;
}

Bytes WriteFlv(const std::vector<FlvTag>& tags) {
  Bytes out = {'F', 'L', 'V', 1, 5, 0, 0, 0, 9, 0, 0, 0, 0};
  for (const auto& tag : tags) {
    const Bytes bytes = TagBytes(tag);
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  return out;
}

Bytes ReadBytes(const std::string& path) {
  const std::string text = ReadFile(path);
  return {text.begin(), text.end()};
}

Bytes OpensslEncrypt(const Bytes& plain, const std::string& key_hex, const std::string& iv_hex) {
  // Two hex digits make a byte, so 32 digits select AES-128. With -nopad, plain must consist of
  // whole 16-byte blocks.
  const std::string cipher = key_hex.size() == 32   ? "-aes-128-cbc"
                             : key_hex.size() == 48 ? "-aes-192-cbc"
                                                    : "-aes-256-cbc";
  const std::string encrypted = OutputOf({"openssl", "enc", cipher, "-nopad", "-K", key_hex, "-iv", iv_hex},
                                         {.input = std::string(plain.begin(), plain.end())});
  return {encrypted.begin(), encrypted.end()};
}

}  // namespace mistra::live::test
