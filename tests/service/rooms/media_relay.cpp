/*
 * Takes media packets from seated clients, records them per stream, and sends a copy to each other
 * member of the room who wants that stream. OnPacket runs the main path through Admit, Wants and
 * Forward, then AskForGaps asks the sender for what is missing. The uplinks keep opened packets,
 * from which Resend serves receivers, and their loss counts feed the heartbeat answers and the
 * rates that PushQos sends. Enter must come before the other calls for a seat, since OnRequest,
 * OnArqAnswer and OnStreamsWithdrawn look it up with at(), which throws for an unknown one.
 */
#include "tests/service/rooms/media_relay.h"

namespace service::rooms {
namespace {

using namespace std::chrono_literals;
using room_wire::RequestBody;
using room_wire::ServerBody;

enum Push : uint32_t { kQosPush = 0x2100, kVideoControlPush = 0x2104, kArqPush = 0x2106 };
enum ReceiveMode { kAutomatic = 1, kAudioOnly = 2, kVideoOnly = 3 };

constexpr auto kQosInterval = 2s;

// Audio only gives 0x8, video only 0x105 and automatic 0x10D; another mode gives 0. Small video is
// in none of them, so a receiver gets it only by subscribing.
uint32_t WantedByMode(int mode) {
  const uint32_t audio = BitOf(kAudio), video = BitOf(kBigVideo) | BitOf(kScreen) | BitOf(kCustomData);
  return (mode == kAutomatic || mode == kAudioOnly ? audio : 0) |
         (mode == kAutomatic || mode == kVideoOnly ? video : 0);
}

Uplink::Counts CountAll(const std::map<uint32_t, Uplink>& uplinks) {
  Uplink::Counts total;
  for (const auto& [type, uplink] : uplinks) {
    total.expected += uplink.Count().expected;
    total.received += uplink.Count().received;
  }
  return total;
}

uint32_t ParityPercentFor(Uplink::Counts counts) {
  constexpr uint32_t kAlways = 10, kMost = 100;
  // With 200 expected and 180 received the loss is 10, which asks for 30 percent parity. The cap
  // is reached at a loss of 45, and nothing expected yet counts as no loss.
  const uint32_t loss = counts.expected == 0 ? 0 : 100 * (counts.expected - counts.received) / counts.expected;
  return std::min(2 * loss + kAlways, kMost);
}

// Every field is set, since a client reads an absent one as 0.
room_wire::Qos QosFor(const room_wire::Abilities::Current& settings, uint32_t parity_percent) {
  constexpr uint32_t kAudioGroupSize = 4, kPacingHeadroom = 2, kLongestQueueMs = 1000;
  room_wire::Qos qos;
  room_wire::Qos::Audio& audio = *qos.mutable_audio();
  audio.set_sample_rate(settings.audio().sample_rate());
  audio.set_bitrate(settings.audio().bitrate());
  audio.set_frame_length(settings.audio().frame_length());
  audio.set_fec_percent(parity_percent);
  audio.set_fec_group_size(kAudioGroupSize);
  // Its packets are so small that their heads weigh as much as the sound.
  audio.set_arq_rate(audio.bitrate());
  for (const auto& stream : settings.video()) {
    room_wire::Qos::Video& video = *qos.add_video();
    video.set_stream_type(stream.stream_type());
    video.set_bitrate(stream.bitrate());
    video.set_frame_rate(stream.frame_rate());
    video.set_width(stream.width());
    video.set_height(stream.height());
    video.set_fec_percent(parity_percent);
    video.set_arq_rate(stream.bitrate() / 2);
    // The headroom applies to the parity too: a bitrate of 500000 with 30 percent parity gives
    // 5000 * 130 * 2 = 1300000.
    video.set_pacing_bitrate(stream.bitrate() / 100 * (100 + parity_percent) * kPacingHeadroom);
    video.set_max_queue_delay(kLongestQueueMs);
    video.set_padding_multiple(0);
  }
  return qos;
}

}  // namespace

void MediaRelay::Enter(const Seat& seat, const RequestBody::Enter& request, uint32_t replaced_seat) {
  // Erased directly, since Leave would also drop the others' subscriptions to this user.
  clients_.erase(replaced_seat);
  Client& client = clients_[seat.location_id] = Client{seat};
  client.wanted_by_default = WantedByMode(request.video_recv_mode());
  client.takes_screens = request.takes_screens();
  client.settings = request.abilities().current();
}

void MediaRelay::Leave(uint32_t seat) {
  // The extracted node keeps the user's data readable after the seat has gone from the map. With
  // their subscriptions erased, the others fall back to their defaults if the user returns.
  const auto left = clients_.extract(seat);
  if (!left) return;
  for (auto& [id, client] : clients_) {
    if (client.user.room_id == left.mapped().user.room_id) client.subscriptions.erase(left.mapped().user.tiny_id);
  }
}

// Searches by user because the map is keyed by seat. The room must match too, as one user can have
// seats in several rooms.
MediaRelay::Client* MediaRelay::FindPeer(const Client& client, uint64_t tiny_id) {
  for (auto& [seat, other] : clients_) {
    if (other.user.tiny_id == tiny_id && other.user.room_id == client.user.room_id) return &other;
  }
  return nullptr;
}

void MediaRelay::OnStreamsWithdrawn(uint32_t seat, uint32_t stream_bits) {
  for (auto& [type, uplink] : clients_.at(seat).uplinks) {
    if (stream_bits & BitOf(type)) uplink.Withdraw();
  }
}

void MediaRelay::OnPacket(MediaPacket packet, const Peer& from) {
  const auto found = clients_.find(packet.location_id);
  if (found == clients_.end()) return;
  Client& sender = found->second;
  // The location id only picks the seat; the address and the tiny id must match it as well. This
  // is settled before Open, which replaces the payload with its plain text for the steps below.
  const bool from_seat = from.address == sender.peer.address && packet.tiny_id == sender.user.tiny_id;
  if (!from_seat || BitOf(packet.stream_type) == 0 || !packet.Open(sender.key)) return;
  if (on_packet) on_packet(packet);
  if (!Admit(sender, packet)) return;
  for (const auto& [seat, receiver] : clients_) {
    const bool is_peer = &receiver != &sender && receiver.user.room_id == sender.user.room_id;
    if (is_peer && Wants(receiver, packet.tiny_id, packet.stream_type)) Forward(packet, receiver);
  }
  AskForGaps(sender, packet.stream_type);
}

// Clients never announce a stream; its first packet does. A screen needs the seat instead.
bool MediaRelay::Admit(Client& sender, const MediaPacket& packet) {
  Uplink& uplink = sender.uplinks[packet.stream_type];
  const uint32_t bit = BitOf(packet.stream_type);
  if (signalling_.MediaStateOf(sender.location_id) & bit) return uplink.Add(packet);
  // While the stream is unpublished, Resumes decides whether this packet starts it. A screen can't
  // start this way, so its packets are held back until the media state has the bit.
  const bool begins = packet.stream_type != kScreen && uplink.Resumes(packet);
  if (begins) {
    uplink.Resume();
    signalling_.Publish(sender.location_id, bit);
  }
  // Add comes first so that it runs even when the stream has not begun; such a packet reaches the
  // uplink but is not forwarded.
  return uplink.Add(packet) && begins;
}

bool MediaRelay::Wants(const Client& receiver, uint64_t sender, uint32_t stream_type) const {
  // A subscription replaces the defaults entirely, takes_screens included. A state of 0x9 lets
  // through big video and audio and nothing else, and 0 silences the sender.
  if (const auto named = receiver.subscriptions.find(sender); named != receiver.subscriptions.end())
    return named->second & BitOf(stream_type);
  return (receiver.wanted_by_default & BitOf(stream_type)) && (stream_type != kScreen || receiver.takes_screens);
}

void MediaRelay::Forward(MediaPacket packet, const Client& receiver) const {
  // The packet is a copy, so the changes reach neither the uplink nor the next receiver. A media
  // packet leaves as 1010, a resent one as 1014.
  ++packet.command;
  packet.room_index = receiver.room_index;
  std::string sealed = packet.Sealed(receiver.key);
  if (tamper) tamper(receiver.user.id, sealed);
  receiver.peer.send(sealed);
}

void MediaRelay::AskForGaps(Client& sender, uint32_t stream_type) {
  // TCP already repeats what is lost, so only senders on UDP are asked.
  if (!retransmits || sender.peer.is_tcp) return;
  const std::vector<uint32_t> gaps = sender.uplinks[stream_type].TakeRequests(sender.round_trip);
  if (gaps.empty()) return;
  ServerBody body;
  room_wire::Arq::Stream& stream = *body.mutable_server_arq()->add_streams();
  stream.set_tiny_id(sender.user.tiny_id);
  stream.set_stream_type(stream_type);
  stream.mutable_sequences()->Add(gaps.begin(), gaps.end());
  signalling_.PushOnce(sender.location_id, kArqPush, body);
}

void MediaRelay::OnArqAnswer(uint32_t seat, const room_wire::ArqAnswer& answer) {
  for (const auto& stream : answer.streams()) {
    // Without this check the lookup below would create an uplink for an unknown type.
    if (BitOf(stream.stream_type()) == 0) continue;
    for (const auto& entry : stream.entries()) clients_.at(seat).uplinks[stream.stream_type()].GiveUp(entry.sequence());
  }
}

void MediaRelay::OnRequest(uint32_t seat, const RequestBody& request, ServerBody& answer) {
  Client& client = clients_.at(seat);
  if (request.has_heartbeat()) {
    // A round trip of 0 keeps the previous value, at first 100 ms. AskForGaps hands it to
    // TakeRequests.
    if (request.heartbeat().net().rtt() != 0) client.round_trip = request.heartbeat().net().rtt() * 1ms;
    ReportUplinks(client, *answer.mutable_heartbeat());
  }
  if (request.has_change_abilities()) {
    client.settings = request.change_abilities().abilities().current();
    PushQos(client);
  }
  if (request.has_allow_screens()) client.takes_screens = request.allow_screens().value() != 0;
  if (request.has_video_control()) PassOn(client, request.video_control());
  if (request.has_subscribe()) Subscribe(client, request.subscribe());
  // The arq answer is created only inside the loop, so it stays absent when no stream was asked
  // for.
  for (const auto& stream : request.arq().streams()) Resend(client, stream, *answer.mutable_arq());
}

void MediaRelay::Subscribe(Client& receiver, const room_wire::Users& wishes) {
  for (const room_wire::User& wish : wishes.users()) {
    // Wishes for users outside the room are dropped. Each of the others replaces the earlier wish
    // for that user.
    if (FindPeer(receiver, wish.tiny_id())) receiver.subscriptions[wish.tiny_id()] = wish.state();
  }
}

void MediaRelay::Resend(const Client& receiver, const room_wire::Arq::Stream& request, room_wire::ArqAnswer& answer) {
  const Client* sender = FindPeer(receiver, request.tiny_id());
  if (!retransmits || !sender || !sender->uplinks.contains(request.stream_type())) return;
  const Uplink& uplink = sender->uplinks.at(request.stream_type());
  room_wire::ArqAnswer::Stream& verdicts = *answer.add_streams();
  verdicts.set_tiny_id(request.tiny_id());
  verdicts.set_stream_type(request.stream_type());
  for (const uint32_t asked : request.sequences()) {
    // Audio requests go through Expand to get the uplink's own numbering; the entry below repeats
    // the number as the receiver sent it.
    const uint32_t sequence = request.stream_type() == kAudio ? uplink.Expand(asked) : asked;
    if (const MediaPacket* kept = uplink.Find(sequence)) {
      MediaPacket again = *kept;
      again.command = MediaPacket::kResent;
      Forward(std::move(again), receiver);
    } else if (uplink.IsGone(sequence)) {
      // Only a packet that is gone gets an entry; one that is neither kept nor gone is left
      // without a verdict.
      room_wire::ArqAnswer::Entry& entry = *verdicts.add_entries();
      entry.set_sequence(asked);
      entry.set_status(0);
    }
  }
}

// Each entry goes to the sender that it names.
void MediaRelay::PassOn(const Client& receiver, const room_wire::VideoControl& control) {
  const auto pass_on = [&](const auto& entries, auto add_entry) {
    // Every entry travels in a body of its own, as two entries may name different senders. Entries
    // for users who are not in the room are dropped.
    for (const room_wire::VideoControl::Entry& entry : entries) {
      ServerBody body;
      body.mutable_video_control()->set_type(control.type());
      *std::invoke(add_entry, body.mutable_video_control()) = entry;
      if (const Client* sender = FindPeer(receiver, entry.tiny_id()))
        signalling_.PushOnce(sender->location_id, kVideoControlPush, body);
    }
  };
  pass_on(control.key_frames(), &room_wire::VideoControl::add_key_frames);
  pass_on(control.acknowledgements(), &room_wire::VideoControl::add_acknowledgements);
}

void MediaRelay::ReportUplinks(const Client& sender, ServerBody::Heartbeat& answer) const {
  const Uplink::Counts total = CountAll(sender.uplinks);
  answer.set_expected(total.expected);
  answer.set_received(total.received);
  for (const auto& [type, uplink] : sender.uplinks) {
    ServerBody::Heartbeat::Stream& stream = type == kAudio ? *answer.mutable_audio() : *answer.add_video();
    stream.set_expected(uplink.Count().expected);
    stream.set_received(uplink.Count().received);
    if (type != kAudio) stream.set_stream_type(type);
  }
}

void MediaRelay::PushQos(Client& sender) {
  // Any push restarts the interval, also one caused by changed abilities. Over TCP the parity is
  // 0, as the connection itself makes up for losses.
  sender.last_qos = task::Now();
  ServerBody body;
  *body.mutable_qos() = QosFor(sender.settings, sender.peer.is_tcp ? 0 : ParityPercentFor(CountAll(sender.uplinks)));
  if (edit_qos) edit_qos(sender.user.id, *body.mutable_qos());
  signalling_.PushOnce(sender.location_id, kQosPush, body);
}

void MediaRelay::Tick() {
  for (auto& [seat, client] : clients_) {
    // A client that has sent no media has no uplinks and is passed over.
    if (!client.uplinks.empty() && task::Now() - client.last_qos >= kQosInterval) PushQos(client);
  }
}

}  // namespace service::rooms
