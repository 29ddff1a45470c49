#pragma once

#include "tests/service/rooms/signal_server.h"
#include "tests/service/rooms/uplink.h"

namespace service::rooms {

// Forwards each member's media to those who want it, repairs losses in both directions, and steers the senders' rates.
class MediaRelay {
 public:
  // The access server. A seat is one user's place in one room, known by its location id.
  class Signalling {
   public:
    virtual uint32_t MediaStateOf(uint32_t seat) = 0;
    virtual void Publish(uint32_t seat, uint32_t stream_bit) = 0;
    // Is not resent.
    virtual void PushOnce(uint32_t seat, uint32_t command, const room_wire::ServerBody& body) = 0;

   protected:
    ~Signalling() = default;
  };
  struct Seat {
    User user;
    Peer peer;
    std::string key;  // Empty in a room without encryption.
    uint32_t room_index = 0;
    uint32_t location_id = 0;
  };

  explicit MediaRelay(Signalling& signalling) : signalling_(signalling) {}

  // A seat that the user held in that room before, over another connection, is given up without the others
  // noticing.
  void Enter(const Seat& seat, const room_wire::RequestBody::Enter& request, uint32_t replaced_seat = 0);
  void Leave(uint32_t seat);
  void OnStreamsWithdrawn(uint32_t seat, uint32_t stream_bits);
  void OnPacket(MediaPacket packet, const Peer& from);
  // Acts on those requests of a member that concern media.
  void OnRequest(uint32_t seat, const room_wire::RequestBody& request, room_wire::ServerBody& answer);
  void OnArqAnswer(uint32_t seat, const room_wire::ArqAnswer& answer);
  void Tick();

  // For tests.
  bool retransmits = true;
  std::function<void(const std::string& user_id, room_wire::Qos&)> edit_qos;    // Before each push.
  std::function<void(const MediaPacket&)> on_packet;                            // Each that arrives, opened.
  std::function<void(const std::string& user_id, std::string& sealed)> tamper;  // Each that leaves.

 private:
  struct Client : Seat {
    uint32_t wanted_by_default = 0;
    bool takes_screens = true;
    std::map<uint64_t, uint32_t> subscriptions;  // By the tiny id of a sender in the same room.
    room_wire::Abilities::Current settings;
    std::map<uint32_t, Uplink> uplinks;  // By stream type.
    task::Duration round_trip = std::chrono::milliseconds(100);
    task::TimePoint last_qos;
  };

  // Null unless that user is in the client's room.
  Client* FindPeer(const Client& client, uint64_t tiny_id);
  bool Admit(Client& sender, const MediaPacket& packet);
  bool Wants(const Client& receiver, uint64_t sender, uint32_t stream_type) const;
  void Forward(MediaPacket packet, const Client& receiver) const;
  void AskForGaps(Client& sender, uint32_t stream_type);
  void Resend(const Client& receiver, const room_wire::Arq::Stream& request, room_wire::ArqAnswer& answer);
  void PassOn(const Client& receiver, const room_wire::VideoControl& control);
  void Subscribe(Client& receiver, const room_wire::Users& wishes);
  void ReportUplinks(const Client& sender, room_wire::ServerBody::Heartbeat& answer) const;
  void PushQos(Client& sender);

  Signalling& signalling_;
  std::map<uint32_t, Client> clients_;  // By seat.
};

}  // namespace service::rooms
