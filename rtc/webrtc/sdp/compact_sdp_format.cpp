/*
 * Builds the tables that turn the small ids of the wire form into codec names, clock rates and
 * extension URIs, and back. Each reverse table is made by Inverse from the table above it, so a
 * new entry goes in one place, and the order of definitions must stay: a reverse table defined
 * first would read a map not yet constructed.
 */
#include "rtc/webrtc/sdp/compact_sdp_format.h"

namespace skarn {
namespace {

// When two keys share a value, emplace keeps the first, which is the lowest key.
template <class Key, class Value>
std::map<Value, Key> Inverse(const std::map<Key, Value>& map) {
  std::map<Value, Key> inverse;
  for (const auto& [key, value] : map) inverse.emplace(value, key);
  return inverse;
}

}  // namespace

const std::map<int, std::string> kCodecIdMap = {{0, "opus"}, {1, "MP4A-LATM"}, {2, "MP4A-ADTS"},
                                                {3, "H264"}, {4, "H265"},      {5, "flexfec-03"}};
const std::map<std::string, int> kCodecMap = Inverse(kCodecIdMap);

// 0 to 12 are the sampling frequency indices of MPEG-4 Audio.
const std::map<int, int> kFrequencyIdMap = {{0, 96000},  {1, 88200}, {2, 64000}, {3, 48000}, {4, 44100},
                                            {5, 32000},  {6, 24000}, {7, 22050}, {8, 16000}, {9, 12000},
                                            {10, 11025}, {11, 8000}, {12, 7350}, {13, 0},    {15, 90000}};
// Id 14 has no entry in either direction.
const std::map<int, int> kFrequencyMap = Inverse(kFrequencyIdMap);

const std::map<int, std::string> kExtIdMap = {
    {0, kSdpExtAbsSendTime},    {1, kSdpExtPayloutDelay}, {2, kSdpExtTransportCc}, {3, kSdpExtMetaData01},
    {4, kSdpExtMetaData02},     {5, kSdpExtMetaData03},   {6, kSdpExtDts},         {7, kSdpExtCts},
    {8, kSdpExtVideoFrameType}, {9, kSdpExtCts2}};
const std::map<std::string, int> kExtMap = Inverse(kExtIdMap);

std::string ExtensionUri(int uri_id) {
  const auto found = kExtIdMap.find(uri_id);
  return found == kExtIdMap.end() ? std::string() : found->second;
}

bool IsAacCodec(const std::string& name) { return name == "MP4A-LATM" || name == "MP4A-ADTS"; }

}  // namespace skarn
