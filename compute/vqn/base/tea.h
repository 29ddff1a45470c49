#pragma once

#include <cstdint>
#include <sstream>
#include <string>

// The library's cipher of model, table and configuration files ("en": one pass, "en2": two) and of usage reports:
// TEA with 16 cycles over 8-byte blocks, chained, with a flag byte, fill bytes and a zero tail. The keys are
// deployment settings.
namespace vqn {

void TeaEncryptECB(const uint8_t* in, const uint8_t* key, uint8_t* out);
void TeaDecryptECB(const uint8_t* in, const uint8_t* key, uint8_t* out);

int FindEncryptSize(int length);
// `out` holds FindEncryptSize(length) bytes; `out_length` becomes that.
void Encrypt(const uint8_t* in, int length, uint8_t* out, int& out_length, const uint8_t* key);
// On entry `out_length` is the capacity of `out`; on success the plain length.
bool Decrypt(const uint8_t* in, int length, uint8_t* out, int& out_length, const uint8_t* key);

// The 16 key bytes of each use.
std::string ModelKey();
std::string SecondModelKey();
std::string ReportKey();

void encryptFile(const char* in_path, const char* out_path);
bool decryptFile(const char* in_path, const char* out_path);
bool decryptFileToStream(const char* path, std::stringstream& stream);
void encryptFileTwice(const char* in_path, const char* out_path);
bool decryptFileTwice(const char* in_path, const char* out_path);
bool decryptFileTwiceToStream(const char* path, std::stringstream& stream);
// "en" once, "en2" twice, anything else copied as it is.
bool decryptFileByExeNameToStream(const char* path, std::stringstream& stream);

// Whole buffers, for the file operations and for callers that hold the text.
std::string EncryptText(const std::string& plain, const std::string& key);
// False when the text is not validly enciphered with the key.
bool DecryptText(const std::string& cipher, const std::string& key, std::string& plain);

}  // namespace vqn
