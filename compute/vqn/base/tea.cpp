#include "compute/vqn/base/tea.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "compute/vqn/base/log.h"
#include "compute/vqn/base/utils.h"
#include "platform/system/settings.h"

namespace vqn {
namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;
constexpr int kCycles = 16;
constexpr const char* kTag = "vqn.tea";

uint32_t Load(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void Save(uint32_t v, uint8_t* p) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

uint8_t RandomByte() { return static_cast<uint8_t>(std::rand() % 65534); }

// A key setting's first 16 bytes, padded with zeros.
std::string KeyBytes(std::string_view setting, std::string_view fallback) {
  std::string key = platform::system::SettingString(setting, fallback);
  key.resize(16, '\0');
  return key;
}

bool ReadWhole(const char* path, std::vector<uint8_t>& bytes, const char* operation) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    VQN_LOGE(kTag, "[%s]: Open file(%s) failed.", operation, path);
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

void WriteWhole(const char* path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

std::string ModelKey() { return KeyBytes("vqn_model_key", "QuillonVqnModel1"); }
std::string SecondModelKey() { return KeyBytes("vqn_model_key2", "QuillonVqnModelOuter2"); }
std::string ReportKey() { return KeyBytes("vqn_report_key", "QuillonVqnReport"); }

void TeaEncryptECB(const uint8_t* in, const uint8_t* key, uint8_t* out) {
  uint32_t y = Load(in), z = Load(in + 4);
  uint32_t k0 = Load(key), k1 = Load(key + 4), k2 = Load(key + 8), k3 = Load(key + 12);
  uint32_t sum = 0;
  for (int i = 0; i < kCycles; ++i) {
    sum += kDelta;
    y += ((z << 4) + k0) ^ (z + sum) ^ ((z >> 5) + k1);
    z += ((y << 4) + k2) ^ (y + sum) ^ ((y >> 5) + k3);
  }
  Save(y, out);
  Save(z, out + 4);
}

void TeaDecryptECB(const uint8_t* in, const uint8_t* key, uint8_t* out) {
  uint32_t y = Load(in), z = Load(in + 4);
  uint32_t k0 = Load(key), k1 = Load(key + 4), k2 = Load(key + 8), k3 = Load(key + 12);
  uint32_t sum = kDelta * kCycles;
  for (int i = 0; i < kCycles; ++i) {
    z -= ((y << 4) + k2) ^ (y + sum) ^ ((y >> 5) + k3);
    y -= ((z << 4) + k0) ^ (z + sum) ^ ((z >> 5) + k1);
    sum -= kDelta;
  }
  Save(y, out);
  Save(z, out + 4);
}

int FindEncryptSize(int length) {
  int total = length + 10;
  return (total + 7) / 8 * 8;
}

void Encrypt(const uint8_t* in, int length, uint8_t* out, int& out_length, const uint8_t* key) {
  int fill = (length + 10) % 8 == 0 ? 0 : 8 - (length + 10) % 8;
  uint8_t block[8];
  uint8_t previous_out[8] = {};
  uint8_t previous_mixed[8] = {};
  int used = 0;
  out_length = 0;
  auto feed = [&](uint8_t byte) {
    block[used++] = byte;
    if (used < 8) return;
    uint8_t mixed[8], enciphered[8];
    for (int i = 0; i < 8; ++i) mixed[i] = block[i] ^ previous_out[i];
    TeaEncryptECB(mixed, key, enciphered);
    for (int i = 0; i < 8; ++i) out[out_length + i] = enciphered[i] ^ previous_mixed[i];
    std::memcpy(previous_mixed, mixed, 8);
    std::memcpy(previous_out, out + out_length, 8);
    out_length += 8;
    used = 0;
  };
  feed(static_cast<uint8_t>((RandomByte() & 0xf8) | fill));
  for (int i = 0; i < fill + 2; ++i) feed(RandomByte());
  for (int i = 0; i < length; ++i) feed(in[i]);
  for (int i = 0; i < 7; ++i) feed(0);
}

bool Decrypt(const uint8_t* in, int length, uint8_t* out, int& out_length, const uint8_t* key) {
  if (length < 16 || length % 8 != 0) return false;
  uint8_t mixed[8];
  TeaDecryptECB(in, key, mixed);
  int fill = mixed[0] & 7;
  int plain = length - fill - 10;
  if (plain < 0 || plain > out_length) return false;
  out_length = plain;
  const uint8_t* previous_in = nullptr;  // zero for the first block
  const uint8_t* current_in = in;
  int position = 1;  // within the current block
  int offset = 0;    // of the current block
  auto next = [&]() -> bool {
    if (position < 8) return true;
    if (offset + 16 > length) return false;
    uint8_t x[8];
    for (int i = 0; i < 8; ++i) x[i] = mixed[i] ^ in[offset + 8 + i];
    TeaDecryptECB(x, key, mixed);
    previous_in = current_in;
    offset += 8;
    current_in = in + offset;
    position = 0;
    return true;
  };
  auto byte = [&]() -> int {
    if (!next()) return -1;
    uint8_t value = mixed[position] ^ (previous_in ? previous_in[position] : 0);
    ++position;
    return value;
  };
  for (int i = 0; i < fill + 2; ++i)
    if (byte() < 0) return false;
  for (int i = 0; i < plain; ++i) {
    int value = byte();
    if (value < 0) return false;
    out[i] = static_cast<uint8_t>(value);
  }
  for (int i = 0; i < 7; ++i)
    if (byte() != 0) return false;
  return true;
}

std::string EncryptText(const std::string& plain, const std::string& key) {
  std::string out(static_cast<size_t>(FindEncryptSize(static_cast<int>(plain.size()))), '\0');
  int length = 0;
  Encrypt(reinterpret_cast<const uint8_t*>(plain.data()), static_cast<int>(plain.size()),
          reinterpret_cast<uint8_t*>(out.data()), length, reinterpret_cast<const uint8_t*>(key.data()));
  out.resize(static_cast<size_t>(length));
  return out;
}

bool DecryptText(const std::string& cipher, const std::string& key, std::string& plain) {
  std::string out(cipher.size() + 1, '\0');
  int length = static_cast<int>(out.size());
  bool ok = Decrypt(reinterpret_cast<const uint8_t*>(cipher.data()), static_cast<int>(cipher.size()),
                    reinterpret_cast<uint8_t*>(out.data()), length, reinterpret_cast<const uint8_t*>(key.data()));
  if (!ok) return false;
  out.resize(static_cast<size_t>(length));
  plain = std::move(out);
  return true;
}

namespace {

// A file that does not decipher is a failure, not a run of zero bytes handed on as text.
bool DecipherFile(const char* path, int passes, std::string& plain, const char* operation) {
  std::vector<uint8_t> bytes;
  if (!ReadWhole(path, bytes, operation)) return false;
  std::string text(bytes.begin(), bytes.end());
  if (passes == 2 && !DecryptText(text, SecondModelKey(), text)) return false;
  return DecryptText(text, ModelKey(), plain);
}

}  // namespace

void encryptFile(const char* in_path, const char* out_path) {
  std::vector<uint8_t> bytes;
  if (!ReadWhole(in_path, bytes, "encryptFile")) return;
  WriteWhole(out_path, EncryptText(std::string(bytes.begin(), bytes.end()), ModelKey()));
}

void encryptFileTwice(const char* in_path, const char* out_path) {
  std::vector<uint8_t> bytes;
  if (!ReadWhole(in_path, bytes, "encryptFileTwice")) return;
  std::string once = EncryptText(std::string(bytes.begin(), bytes.end()), ModelKey());
  WriteWhole(out_path, EncryptText(once, SecondModelKey()));
}

bool decryptFile(const char* in_path, const char* out_path) {
  std::string plain;
  if (!DecipherFile(in_path, 1, plain, "decryptFile")) return false;
  WriteWhole(out_path, plain);
  return true;
}

bool decryptFileTwice(const char* in_path, const char* out_path) {
  std::string plain;
  if (!DecipherFile(in_path, 2, plain, "decryptFileTwice")) return false;
  WriteWhole(out_path, plain);
  return true;
}

bool decryptFileToStream(const char* path, std::stringstream& stream) {
  std::string plain;
  if (!DecipherFile(path, 1, plain, "decryptFileToStream")) return false;
  stream << plain;
  return true;
}

bool decryptFileTwiceToStream(const char* path, std::stringstream& stream) {
  std::string plain;
  if (!DecipherFile(path, 2, plain, "decryptFileTwiceToStream")) return false;
  stream << plain;
  return true;
}

bool decryptFileByExeNameToStream(const char* path, std::stringstream& stream) {
  std::string name = path ? path : "";
  if (name.empty()) {
    VQN_LOGI(kTag, "create custom net without net file");
    return false;
  }
  std::string extension = GetFileExtName(name);
  if (extension == "en") {
    bool ok = decryptFileToStream(path, stream);
    if (!ok) VQN_LOGE(kTag, "open and decrypt the %s file failed", path);
    return ok;
  }
  if (extension == "en2") {
    bool ok = decryptFileTwiceToStream(path, stream);
    if (!ok) VQN_LOGE(kTag, "open and twice_decrypt the %s file failed", path);
    return ok;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    VQN_LOGE(kTag, "open the %s file failed", path);
    return false;
  }
  stream << in.rdbuf();
  return true;
}

}  // namespace vqn
