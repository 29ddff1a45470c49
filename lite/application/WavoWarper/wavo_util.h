#pragma once

// Small functions that the library offers beside the video room.

#include <cstdint>
#include <map>
#include <string>

#include "rtc/mistra_base/cipher/cipher_utils.h"

struct WavoUtil {
  // From 1 to 20 digits, the same within one second. Any other length gives "12345678901234567890".
  static std::string genRandomNumString(int length);
  // Rounds up to multiples of 16, staying close to the shape.
  static void getSizeAlign16(int64_t width, int64_t height, int64_t& alignedWidth, int64_t& alignedHeight);
  // An unknown resolution code leaves both as they are.
  static void convertCaptureResolution(int resolution, int64_t& width, int64_t& height);
  // Such as "01:01/60:00".
  static std::wstring convertMSToTime(int64_t firstMs, int64_t secondMs);
  // Cuts the text in place. Empty tokens are skipped.
  static std::map<int, std::string> split(char* text, const char* delimiters);
};

inline constexpr int kMd5Length = 16;

struct md5_state_s {
  mistra::CipherUtils::DigestCtx context = mistra::CipherUtils::NewMd5Ctx();
};

void md5_init(md5_state_s* state);
void md5_append(md5_state_s* state, const uint8_t* data, int length);
void md5_finish(md5_state_s* state, uint8_t digest[kMd5Length]);
// Returns the digest's length.
int QuillonMd5(const uint8_t* data, int length, uint8_t digest[kMd5Length]);
