#include "lite/application/WavoWarper/wavo_util.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <random>

#include "lite/application/WavoWarper/SdkDemo/text.h"

using mistra::CipherUtils;

std::string WavoUtil::genRandomNumString(int length) {
  std::string digits = "12345678901234567890";
  if (length < 1 || length > std::ssize(digits)) return digits;
  digits.resize(length);
  std::mt19937 generator(std::time(nullptr));
  for (char& digit : digits) digit = '0' + generator() % 10;
  return digits;
}

void WavoUtil::getSizeAlign16(int64_t width, int64_t height, int64_t& alignedWidth, int64_t& alignedHeight) {
  constexpr int64_t kBlock = 16;
  alignedWidth = (width + kBlock - 1) / kBlock * kBlock;
  alignedHeight = (height + kBlock - 1) / kBlock * kBlock;
  if (std::max(width, height) == 640 && std::min(width, height) == 360) return;

  // When only one side grew, a block more on the other may restore the shape.
  const auto error = [&](double w, double h) { return std::abs(w / h - double(width) / double(height)); };
  const double present = error(alignedWidth, alignedHeight);
  if (alignedWidth != width && alignedHeight == height) {
    if (error(alignedWidth, height + kBlock) < present) alignedHeight += kBlock;
  } else if (alignedWidth == width && alignedHeight != height) {
    if (error(width + kBlock, alignedHeight) < present) alignedWidth += kBlock;
  }
}

void WavoUtil::convertCaptureResolution(int resolution, int64_t& width, int64_t& height) {
  static constexpr struct {
    int code, width, height;
  } kSizes[] = {
      {1, 128, 128},   {3, 160, 160},   {5, 272, 272},   {7, 480, 480},    {50, 176, 128},
      {52, 256, 192},  {54, 288, 224},  {56, 320, 240},  {58, 400, 304},   {60, 496, 368},
      {62, 640, 480},  {64, 960, 720},  {100, 176, 96},  {102, 256, 144},  {104, 336, 192},
      {106, 480, 272}, {108, 640, 368}, {110, 960, 544}, {112, 1280, 720}, {114, 1936, 1088},
  };
  for (const auto& size : kSizes) {
    if (size.code != resolution) continue;
    width = size.width;
    height = size.height;
  }
}

std::wstring WavoUtil::convertMSToTime(int64_t firstMs, int64_t secondMs) {
  const int first = firstMs / 1000;
  const int second = secondMs / 1000;
  return UTF82Wide(::format("%02d:%02d/%02d:%02d", first / 60, first % 60, second / 60, second % 60));
}

std::map<int, std::string> WavoUtil::split(char* text, const char* delimiters) {
  std::map<int, std::string> tokens;
  char* rest = nullptr;
  for (char* token = strtok_r(text, delimiters, &rest); token; token = strtok_r(nullptr, delimiters, &rest)) {
    tokens.emplace(tokens.size(), token);
  }
  return tokens;
}

void md5_init(md5_state_s* state) { CipherUtils::Md5Init(state->context); }

void md5_append(md5_state_s* state, const uint8_t* data, int length) {
  if (length > 0) CipherUtils::Md5Update(state->context, {data, size_t(length)});
}

void md5_finish(md5_state_s* state, uint8_t digest[kMd5Length]) {
  CipherUtils::Md5Digest result{};
  CipherUtils::Md5Final(state->context, result);
  std::ranges::copy(result, digest);
}

int QuillonMd5(const uint8_t* data, int length, uint8_t digest[kMd5Length]) {
  md5_state_s state;
  md5_init(&state);
  md5_append(&state, data, length);
  md5_finish(&state, digest);
  return kMd5Length;
}
