#pragma once

#include "tests/service/rooms/media_relay.h"

namespace service::rooms {

// Keeps the rooms: who is in them and who publishes what. One user may sit in several rooms at once, each seat
// entered over a connection of its own and known by its location id.
class AccessServer final : private MediaRelay::Signalling {
 public:
  struct Request {
    std::string user_id;
    uint32_t command;
    room_wire::RequestBody body;
  };

  explicit AccessServer(SignalServer& accounts) : accounts_(accounts) {}

  std::string Identify(const std::string& packet);
  void Handle(const std::string& packet, const Peer& from);
  // Resends what is unanswered and removes the silent.
  void Tick();

  MediaRelay& relay() { return relay_; }
  // The room that the user entered last of those that they are in; 0 for a user who is in none.
  uint32_t RoomOf(const std::string& user_id) const;
  bool IsIn(const std::string& user_id, uint32_t room_id) const;
  void KickOut(const std::string& user_id, int32_t code, const std::string& reason);
  void Redirect(const std::string& user_id, int32_t code);

  bool recording = false;
  std::vector<Request> requests;
  std::map<uint32_t, int32_t> errors;  // By command: the next such request is refused with the code.
  size_t piece_size = 0;               // Unless 0, pushes go in shuffled pieces of this size.
  int syncs_to_lose = 0;

 private:
  struct Member {
    User user;  // With the room and the role of this seat.
    Peer peer;
    uint32_t location_id = 0;
    uint32_t media_state = 0;
    task::TimePoint last_heard;
    std::map<uint32_t, Frame> unanswered;  // By command, so that only the newest push of a kind is resent.
    std::map<uint32_t, uint32_t> unanswered_seq;
  };
  struct Room {
    uint32_t index = 0;
    uint32_t sync_seq = 0;
    uint64_t aux_holder = 0;
  };

  uint32_t MediaStateOf(uint32_t seat) override { return members_.at(seat).media_state; }
  void Publish(uint32_t seat, uint32_t stream_bit) override;
  void PushOnce(uint32_t seat, uint32_t command, const room_wire::ServerBody& body) override;

  // Null unless that user holds that seat.
  Member* SeatOf(uint64_t tiny_id, uint32_t location_id);
  Member* SeatIn(uint64_t tiny_id, uint32_t room_id);
  Member* SeatAnswering(uint64_t tiny_id, uint32_t push_seq);

  std::string KeyOf(const User& user) const;
  void Send(const Member& member, const Frame& frame);
  void Push(Member& member, uint32_t command, const room_wire::ServerBody& body);
  Frame PushFrame(const Member& member, uint32_t command, const room_wire::ServerBody& body);
  Frame Answer(Member* member, const User& user, const Peer& from, const room_wire::Head::Request& head,
               const room_wire::RequestBody& body);
  Frame RelayCustomMessage(const Member& sender, room_wire::Head head, const room_wire::RequestBody& body);
  int32_t Enter(const User& user, const Peer& from, const room_wire::Head::Request& head,
                const room_wire::RequestBody& body, room_wire::ServerBody& answer);
  int32_t Act(Member& member, uint32_t command, const room_wire::RequestBody& body, room_wire::ServerBody& answer);
  int32_t SetAuxSeat(Member& member, bool wanted);
  void SetMediaState(Member& member, uint32_t state);
  void Remove(uint32_t seat);
  void AnnounceMember(const User& user, uint32_t action);
  void PushPublishers(uint32_t room_id);
  room_wire::Users PublishersOf(uint32_t room_id);
  std::vector<Member*> MembersOf(uint32_t room_id);
  void Order(const std::string& user_id, uint32_t command, const room_wire::ServerBody& body);

  SignalServer& accounts_;
  MediaRelay relay_{*this};
  std::map<uint32_t, Member> members_;  // By location id.
  std::map<uint32_t, Room> rooms_;
  // By user, connection and request number: two engines of one user count their requests each on their own.
  std::map<std::tuple<uint64_t, net::EndPoint, uint32_t>, std::pair<task::TimePoint, Frame>> answers_;
  std::map<uint32_t, uint32_t> push_seats_;  // The seat that each recent push went to, by its number.
  uint32_t last_push_seq_ = 0;
  uint32_t last_location_id_ = 0;
  std::mt19937 random_;
};

}  // namespace service::rooms
