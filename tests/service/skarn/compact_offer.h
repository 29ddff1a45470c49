#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The edge server's side of the compact session description: it reads offers and stop requests and writes answers.
// It shares no code with the client's reader and writer.
namespace service::skarn {

struct Offer {
  uint16_t sequence = 0;
  std::string client_ufrag;
  std::string client_pwd;
  std::string stream_path;  // Behind "webrtc://", with its query.
  bool offers_aac = false;
  bool offers_audio_fec = false;
  bool offers_video_fec = false;
  std::vector<std::pair<uint8_t, uint8_t>> audio_extensions;  // Wire id and URI id.
  std::vector<std::pair<uint8_t, uint8_t>> video_extensions;
};

// None when the bytes are not a whole offer.
std::optional<Offer> ReadOffer(const std::string& bytes);

struct Answer {
  uint16_t result = 0;
  uint16_t sequence = 0;
  uint32_t candidate_ip = 0x7F000001;
  uint16_t candidate_port = 0;
  uint32_t audio_ssrc = 0, audio_fec_ssrc = 0, video_ssrc = 0, video_fec_ssrc = 0;
  bool audio_fec = false, video_fec = false;
  std::vector<std::pair<uint8_t, uint8_t>> audio_extensions, video_extensions;
  std::string server_ufrag, server_pwd, stream_path, session_key;
};

std::string WriteAnswer(const Answer& answer);
// An answer that carries only its result code, for refusals.
std::string WriteRefusal(uint16_t result, uint16_t sequence);

inline constexpr uint8_t kVideoPayloadType = 127;
inline constexpr uint8_t kVideoFecPayloadType = 109;
inline constexpr uint8_t kAacPayloadType = 122;
inline constexpr uint8_t kAudioFecPayloadType = 124;

// The key of a stop request, or none.
std::optional<std::string> ReadStopRequest(const std::string& bytes);
std::string StopResponse();

}  // namespace service::skarn
