/*
 * Plays an RTMP server whose answers follow a Script, and records what the client sends. Serve
 * copies the script, does the handshake and then loops: MessageReader joins chunks into messages,
 * Walk draws the strings and numbers from commands, and the answers go out through Encode. The Amf
 * builders, Status and Control can also make the messages that a caller puts into a script. Script
 * and record are shared under mutex_, which is not held while reading from or writing to the
 * client.
 */
#include "tests/service/live/scripted_rtmp_server.h"

#include <bit>
#include <cstring>
#include <map>
#include <random>

namespace service {
namespace {

constexpr size_t kHandshakeSize = 1536;
constexpr uint32_t kChunkSize = 128;

// Reads at most four bytes. A position past the end throws std::out_of_range, so sizes are checked
// before the call.
uint32_t BigEndian(const std::string& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | static_cast<uint8_t>(bytes.at(at + i));
  return value;
}

void PutBigEndian(std::string& out, uint32_t value, int count) {
  // The cast keeps the low eight bits, so a value too large for count bytes loses its top: 0x12345
  // in two bytes becomes 23 45.
  for (int i = count - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i));
}

std::string Encode(const ScriptedRtmpServer::Message& message) {
  std::string wire;
  // The split is at 128 bytes even after a scripted message that sets another chunk size. A body
  // of 200 bytes goes out as a full header with 128 bytes and a one-byte header with 72. The test
  // for offset 0 lets an empty body still send its header.
  for (size_t offset = 0; offset == 0 || offset < message.body.size(); offset += kChunkSize) {
    if (offset == 0) {
      // The format bits are 0 here, for a full header. The chunk stream must lie within 2 to 63:
      // smaller values announce a longer id, and larger ones spill into the format bits.
      wire += static_cast<char>(message.chunk_stream);
      PutBigEndian(wire, message.timestamp, 3);
      PutBigEndian(wire, static_cast<uint32_t>(message.body.size()), 3);
      wire += static_cast<char>(message.type);
      // The stream id goes out little endian, unlike the header's other numbers.
      for (int i = 0; i < 4; ++i) wire += static_cast<char>(message.stream_id >> (8 * i));
    } else {
      wire += static_cast<char>(0xC0 | message.chunk_stream);
    }
    wire += message.body.substr(offset, kChunkSize);
  }
  return wire;
}

// Reads the client's chunk streams into messages.
class MessageReader {
 public:
  explicit MessageReader(Connection& client) : client_(client) {}

  // Chunks of several streams may come interleaved, so each stream gathers in its own Partial and
  // the loop runs until one message is complete. Returns nothing when a read fails.
  std::optional<ScriptedRtmpServer::Message> Next() {
    for (;;) {
      const auto first = client_.Read(1);
      if (!first) return std::nullopt;
      const int format = static_cast<uint8_t>((*first)[0]) >> 6;
      int stream = static_cast<uint8_t>((*first)[0]) & 0x3F;
      if (stream < 2) {
        const auto extra = client_.Read(stream == 0 ? 1 : 2);
        if (!extra) return std::nullopt;
        // Stream 153 comes as low bits 0 and then a byte of 89, as 64 + 89 = 153. Low bits 1
        // announce two bytes, the second counting 256 for each unit.
        stream = 64 + static_cast<uint8_t>((*extra)[0]) + (stream == 1 ? 256 * static_cast<uint8_t>((*extra)[1]) : 0);
      }
      Partial& partial = partials_[stream];
      static constexpr int kHeaderSize[] = {11, 7, 3, 0};
      const auto header = client_.Read(kHeaderSize[format]);
      if (!header) return std::nullopt;
      // Fields that a shorter header leaves out keep their values from the stream's earlier
      // chunks: format 1 omits the stream id, format 2 also the length and type, and format 3
      // everything.
      uint32_t time_field = partial.time_field;
      if (format <= 2) time_field = BigEndian(*header, 0, 3);
      if (format <= 1) {
        partial.message.body.clear();
        partial.length = BigEndian(*header, 3, 3);
        partial.message.type = static_cast<uint8_t>((*header)[6]);
      }
      if (format == 0) {
        // These bytes are little endian on the wire, so the plain copy gives the right number on a
        // little-endian host.
        std::memcpy(&partial.message.stream_id, header->data() + 7, 4);
      }
      partial.time_field = time_field;
      // 0xFFFFFF announces four more bytes of time, which are read to stay in step and then
      // dropped. The kept time_field makes this hold for format 3 chunks too, which carry no time
      // field of their own.
      if (time_field == 0xFFFFFF && !client_.Read(4)) return std::nullopt;
      partial.message.chunk_stream = stream;
      const size_t missing = partial.length - partial.message.body.size();
      // At a chunk size of 128, a message of 300 bytes arrives as 128, 128 and 44.
      const auto payload = client_.Read(std::min<size_t>(missing, chunk_size_));
      if (!payload) return std::nullopt;
      partial.message.body += *payload;
      if (partial.message.body.size() < partial.length) continue;
      ScriptedRtmpServer::Message message = partial.message;
      // Only the body is emptied. Length, type and stream id stay for a next message with a short
      // header.
      partial.message.body.clear();
      // Type 1 sets the client's chunk size, for all its streams from the next chunk on.
      if (message.type == 1 && message.body.size() >= 4) chunk_size_ = BigEndian(message.body, 0, 4);
      return message;
    }
  }

 private:
  struct Partial {
    ScriptedRtmpServer::Message message;
    uint32_t length = 0;
    uint32_t time_field = 0;
  };

  Connection& client_;
  std::map<int, Partial> partials_;
  uint32_t chunk_size_ = kChunkSize;
};

// The strings and numbers of an AMF0 command, in order; objects are walked for their values too.
void Walk(const std::string& body, size_t& at, ScriptedRtmpServer::Received& out, int depth = 0) {
  // The outermost call takes values until the body ends, a nested one at most one, so that the
  // property loop below goes on at the next name. An unknown marker ends the call, since the
  // length of its value is not known.
  while (at < body.size() && depth < 8) {
    const uint8_t marker = static_cast<uint8_t>(body[at++]);
    if (marker == 0x00 && at + 8 <= body.size()) {
      const uint64_t bits = uint64_t{BigEndian(body, at, 4)} << 32 | BigEndian(body, at + 4, 4);
      out.numbers.push_back(std::bit_cast<double>(bits));
      at += 8;
    } else if (marker == 0x01 && at < body.size()) {
      out.numbers.push_back(body[at++] ? 1 : 0);
    } else if (marker == 0x02 && at + 2 <= body.size()) {
      const size_t length = BigEndian(body, at, 2);
      // substr cuts off a length that runs past the end; at then lies beyond the body, which ends
      // the loops.
      out.strings.push_back(body.substr(at + 2, length));
      at += 2 + length;
    } else if (marker == 0x05) {
    } else if ((marker == 0x03 || marker == 0x08) && at <= body.size()) {
      // An ECMA array has a four-byte count before its properties. It is skipped, as the end mark
      // 00 00 09 closes both kinds.
      if (marker == 0x08) at += 4;
      while (at + 3 <= body.size() && body.compare(at, 3, std::string("\0\0\x09", 3)) != 0) {
        const size_t length = BigEndian(body, at, 2);
        // A connect command whose object holds app "live" thus gives the strings "connect", "app",
        // "live".
        out.strings.push_back(body.substr(at + 2, length));  // The property's name.
        at += 2 + length;
        Walk(body, at, out, depth + 1);
      }
      at += 3;
    } else {
      return;
    }
    if (depth > 0) return;
  }
}

}  // namespace

ScriptedRtmpServer::ScriptedRtmpServer(LocalService&) : listener_([this](Connection& client) { Serve(client); }) {}

std::string ScriptedRtmpServer::Url(const std::string& stream) const {
  return "rtmp://127.0.0.1:" + std::to_string(port()) + "/app/" + stream;
}

// Takes effect for connections served from then on, as Serve copies the script when it starts.
void ScriptedRtmpServer::Follow(Script script) {
  const std::lock_guard lock(mutex_);
  script_ = std::move(script);
}

std::vector<ScriptedRtmpServer::Received> ScriptedRtmpServer::Requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

// The length has two bytes, so the text may hold at most 65535. "live" becomes 02 00 04 and its
// four letters.
std::string ScriptedRtmpServer::AmfString(const std::string& text) {
  std::string out(1, '\x02');
  PutBigEndian(out, static_cast<uint32_t>(text.size()), 2);
  return out + text;
}

std::string ScriptedRtmpServer::AmfNumber(double value) {
  std::string out(1, '\x00');
  // The double's bits go out big endian: 1.0 becomes the marker 00, then 3F F0 and six zero bytes.
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  PutBigEndian(out, static_cast<uint32_t>(bits >> 32), 4);
  PutBigEndian(out, static_cast<uint32_t>(bits), 4);
  return out;
}

// Values must come already encoded, for instance by AmfString. Names have a length but no marker.
std::string ScriptedRtmpServer::AmfObject(const std::vector<std::pair<std::string, std::string>>& properties) {
  std::string out(1, '\x03');
  for (const auto& [name, value] : properties) {
    PutBigEndian(out, static_cast<uint32_t>(name.size()), 2);
    out += name + value;
  }
  return out + std::string("\0\0\x09", 3);
}

// Stream id 1 matches the number with which Serve answers createStream.
ScriptedRtmpServer::Message ScriptedRtmpServer::Status(const std::string& code) {
  return {.chunk_stream = 5,
          .type = 20,
          .stream_id = 1,
          .body = AmfString("onStatus") + AmfNumber(0) + AmfNull() +
                  AmfObject({{"level", AmfString("status")}, {"code", AmfString(code)}})};
}

ScriptedRtmpServer::Message ScriptedRtmpServer::Control(uint16_t event, uint32_t value) {
  std::string body;
  PutBigEndian(body, event, 2);
  PutBigEndian(body, value, 4);
  return {.chunk_stream = 2, .type = 4, .body = body};
}

void ScriptedRtmpServer::Serve(Connection& client) {
  Script script;
  {
    const std::lock_guard lock(mutex_);
    script = script_;
  }
  const auto c0c1 = client.Read(1 + kHandshakeSize);
  if (!c0c1) return;
  std::string s1(kHandshakeSize, '\0');
  std::mt19937 random(7);
  // The fixed seed gives the same S1 on each connection. Its first eight bytes stay zero.
  for (size_t i = 8; i < s1.size(); ++i) s1[i] = static_cast<char>(random());
  std::string s2 = c0c1->substr(1);
  // XOR with a nonzero value surely changes the byte, so the echo differs in exactly one place.
  if (!script.s2_echoes_c1) s2[100] ^= 0x55;
  // S0, S1 and S2 go out in one write of 1 + 1536 + 1536 = 3073 bytes. The client's C2 is read to
  // stay in step but not compared.
  if (!client.Write(std::string(1, static_cast<char>(script.s0)) + s1 + s2) || !client.Read(kHandshakeSize)) return;

  MessageReader reader(client);
  while (const auto message = reader.Next()) {
    Received received{.what = "type " + std::to_string(message->type), .message = *message};
    if (message->type == 20) {
      size_t at = 0;
      Walk(message->body, at, received);
      if (!received.strings.empty()) received.what = received.strings.front();
    }
    {
      // The request is recorded before it is answered, so whoever has seen the answer finds it in
      // Requests.
      const std::lock_guard lock(mutex_);
      requests_.push_back(received);
    }
    // A command's first number is its transaction, which the result repeats so that the client can
    // match the two.
    const double transaction = received.numbers.empty() ? 0 : received.numbers.front();
    std::vector<Message> answers;
    if (received.what == "connect") {
      std::vector<std::pair<std::string, std::string>> info = {{"level", AmfString("status")},
                                                               {"code", AmfString("NetConnection.Connect.Success")}};
      // An empty token goes out only on request, as a client may treat an empty property and a
      // missing one differently.
      if (!script.secure_token.empty() || script.send_empty_secure_token) {
        info.emplace_back("secureToken", AmfString(script.secure_token));
      }
      answers.push_back({.body = AmfString("_result") + AmfNumber(transaction) +
                                 AmfObject({{"fmsVer", AmfString("FMS/3,5,7,7009")}}) + AmfObject(info)});
    } else if (received.what == "createStream") {
      answers.push_back({.body = AmfString("_result") + AmfNumber(transaction) + AmfNull() + AmfNumber(1)});
    } else if (received.what == "play") {
      answers.push_back(Status(script.play_status));
      answers.insert(answers.end(), script.after_play.begin(), script.after_play.end());
    } else if (received.what == "publish") {
      answers.push_back(Status("NetStream.Publish.Start"));
    }
    for (const Message& answer : answers) {
      if (!client.Write(Encode(answer))) return;
    }
  }
}

}  // namespace service
