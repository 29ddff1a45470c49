/*
 * Takes packets from clients, keeps the seats in rooms, and tells members about each other. Handle
 * passes media to the relay, and opens other frames with the user's key, finds the seat and runs
 * the request through Answer into Enter or Act, or relays a custom message. Changes to seats and
 * streams then go out as numbered pushes, which Tick resends until they are answered. The relay
 * calls back through Publish and PushOnce. Seats, pushes and pieces draw on counters that only
 * grow, and the lookups of seats and answers rely on that.
 */
#include "tests/service/rooms/access_server.h"

#include <algorithm>

namespace service::rooms {
namespace {

using namespace std::chrono_literals;
using room_wire::Head;
using room_wire::RequestBody;
using room_wire::ServerBody;

enum Command : uint32_t {
  kEnter = 0x2001,
  kHeartbeat = 0x2003,
  kAuxSeat = 0x2005,
  kQuit = 0x200D,
  kSubscribe = 0x2015,
  kChangeRole = 0x201D,
  kStartPublishTask = 0x2033,
  kChangeRoleVariant = 0x203D,
  kHostPush = 0x2102,
  kIncSync = 0x2108,
  kKickOut = 0x210A,
  kFullSync = 0x210C,
  kRedirect = 0x2112,
  kPiece = 0x2300,
  kCustomMessage = 0x2401,
  kCustomMessagePush = 0x2403,
};
enum HeadType { kResponse = 2, kPush = 3 };
enum Action { kEntered = 1, kLeft = 2 };

constexpr int32_t kBadRoomKey = -101001, kNotInRoom = -101002, kAuxSeatTaken = -102016;
constexpr int32_t kAcquireSeat = 3;
constexpr uint32_t kAudience = 21;
// The aux bit lies within the published bits, so holding the aux seat is enough to be listed as a
// publisher.
constexpr uint32_t kAuxVideoBit = 0x4, kPublishedBits = 0x10F;
constexpr uint32_t kLoopbackAsNumber = 0x0100007F;
constexpr auto kSilenceLimit = 20s;
constexpr uint32_t kRememberedPushes = 4096;

uint64_t SenderOf(const Head& head) {
  if (head.has_channel()) return head.channel().tiny_id();
  return head.has_push_answer() ? head.push_answer().tiny_id() : head.request().tiny_id();
}

void Describe(const User& user, room_wire::Member& out) {
  out.set_tiny_id(user.tiny_id);
  out.set_user_id(user.id);
  out.set_role(user.role);
}

}  // namespace

// The same key opens a user's requests and seals the answers and pushes to them, so both
// directions change together.
std::string AccessServer::KeyOf(const User& user) const {
  return accounts_.reply_template.encryption_disabled() ? "" : user.aes_key;
}

// Reads only the outer head, without opening the body, so no key is needed. Gives an empty string
// for an unknown sender.
std::string AccessServer::Identify(const std::string& packet) {
  Head head;
  uint64_t sender = 0;
  if (const auto media = MediaPacket::Parse(packet)) sender = media->tiny_id;
  if (const auto frame = Frame::Parse(packet); frame && head.ParseFromString(frame->head)) sender = SenderOf(head);
  const User* user = accounts_.FindUser(sender);
  return user ? user->id : "";
}

void AccessServer::Handle(const std::string& packet, const Peer& from) {
  if (auto media = MediaPacket::Parse(packet)) return relay_.OnPacket(*std::move(media), from);
  Head head;
  RequestBody body;
  auto frame = Frame::Parse(packet);
  const User* user = frame && head.ParseFromString(frame->head) ? accounts_.FindUser(SenderOf(head)) : nullptr;
  // An unknown sender, a frame that does not open or a body that does not parse is dropped without
  // an answer.
  if (!user || !(frame = frame->Opened(KeyOf(*user))) || !body.ParseFromString(frame->body)) return;

  const bool is_custom = head.channel().command() == kCustomMessage;
  // Requests and custom messages name their seat. An answer to a push names only the push's
  // number, so its seat comes from push_seats_.
  Member* const member = is_custom            ? SeatOf(user->tiny_id, head.channel().location_id())
                         : head.has_request() ? SeatOf(user->tiny_id, head.request().location_id())
                                              : SeatAnswering(user->tiny_id, head.push_answer().seq());
  // Media packets have returned above, so only signalling keeps a seat from being removed as
  // silent.
  if (member) member->last_heard = task::Now();
  if (!head.has_request() && !is_custom) {
    // An answer's command is the push's plus one: 0x2103 answers kHostPush, 0x2102.
    const uint32_t push = head.push_answer().command() - 1;
    if (!member) return;
    // Only the answer to the newest push of a kind ends its resending. If pushes 7 and 9 carried
    // the same command, an answer to 7 leaves 9 to be resent.
    if (member->unanswered_seq[push] == head.push_answer().seq()) member->unanswered.erase(push);
    return relay_.OnArqAnswer(member->location_id, body.server_arq());
  }
  // Without a seat a custom message gets no answer at all, whereas a request goes on and is
  // answered with kNotInRoom.
  if (is_custom && !member) return;

  const std::tuple id(user->tiny_id, from.address, is_custom ? head.channel().seq() : head.request().seq());
  // A request that arrives again gets the stored answer and is neither recorded nor carried out
  // twice. Otherwise a repeated kEnter would take a new location id each time.
  if (!answers_.contains(id)) {
    if (recording)
      requests.push_back({user->id, is_custom ? uint32_t{kCustomMessage} : head.request().command(), body});
    answers_[id] = {task::Now(), is_custom ? RelayCustomMessage(*member, head, body)
                                           : Answer(member, *user, from, head.request(), body)};
  }
  // The seat may be gone by now, after a kQuit, so this relies on the account and the connection
  // and not on member.
  from.send(answers_[id].second.Sealed(KeyOf(*user)).Serialize());
}

Frame AccessServer::Answer(Member* member, const User& user, const Peer& from, const Head::Request& head,
                           const RequestBody& body) {
  ServerBody answer;
  answer.set_sdk_app_id(body.sdk_app_id());
  int32_t error = kNotInRoom;
  // A scripted error is used up by one request, which is then not carried out: a refused kEnter
  // creates no seat.
  if (const auto scripted = errors.extract(head.command())) {
    error = scripted.mapped();
  } else if (head.command() == kEnter) {
    error = Enter(user, from, head, body, answer);
  } else if (member) {
    error = Act(*member, head.command(), body, answer);
  }

  Head outer;
  outer.set_type(kResponse);
  Head::Response& response = *outer.mutable_response();
  response.set_seq(head.seq());
  response.set_command(head.command() + 1);
  response.set_tiny_id(user.tiny_id);
  response.set_error(error);
  if (error != 0) response.set_reason("refused");
  response.set_client_ip(kLoopbackAsNumber);
  response.set_client_port(from.address.port);
  return {outer.SerializeAsString(), error == 0 ? answer.SerializeAsString() : ""};
}

int32_t AccessServer::Enter(const User& user, const Peer& from, const Head::Request& head, const RequestBody& body,
                            ServerBody& answer) {
  const uint32_t room_id = head.room_id();
  const auto asked = user.roles.find(room_id);
  // The user must have a role for this room, and both the room key and the token must match; all
  // failures give the same code.
  if (asked == user.roles.end() || head.room_key() != SignalServer::RoomKeyFor(user, room_id) ||
      head.token() != user.token)
    return kBadRoomKey;
  // The seat gets its own copy of the user, since the same account can hold another room and role
  // in another seat.
  User seated = user;
  seated.room_id = room_id;
  seated.role = asked->second;
  seated.room_key = head.room_key();

  // Someone who reconnects keeps the seat, and the others notice nothing. A connection that held a seat in another
  // room has moved: it leaves that one.
  const Member* const held = SeatIn(user.tiny_id, room_id);
  const bool returns = held != nullptr;
  // Copied out, along with the media state below, before the erase makes held invalid. A user who
  // returns as audience starts with no streams.
  const uint32_t replaced = returns ? held->location_id : 0;
  const uint32_t media_state = returns && seated.role != kAudience ? held->media_state : 0;
  if (returns) {
    // Erased directly, because Remove would also free the aux seat and announce a departure.
    members_.erase(replaced);
  } else if (const auto moved = std::ranges::find_if(members_,
                                                     [&](const auto& entry) {
                                                       return entry.second.user.tiny_id == user.tiny_id &&
                                                              entry.second.peer.address == from.address;
                                                     });
             moved != members_.end()) {
    Remove(moved->first);
  }
  // Even a returning user gets a new number, so requests that still name the old seat no longer
  // find one.
  Member& member = members_[++last_location_id_];
  member = {seated, from, last_location_id_, media_state, task::Now()};
  // A known room keeps its entry. Rooms are not erased, so the size gives each new one an unused
  // index: 1, then 2.
  const Room& room = rooms_.try_emplace(room_id, Room{static_cast<uint32_t>(rooms_.size() + 1)}).first->second;
  relay_.Enter({seated, from, KeyOf(user), room.index, member.location_id}, body.enter(), replaced);
  if (!returns) AnnounceMember(seated, kEntered);
  // The seat is already stored, so the newcomer gets this push too, and gets it before the answer
  // to kEnter, which Handle sends last.
  PushPublishers(room_id);

  ServerBody::Entry& entry = *answer.mutable_entry();
  entry.set_room_index(room.index);
  entry.set_location_id(member.location_id);
  *entry.mutable_publishers() = PublishersOf(room_id).users();
  return 0;
}

AccessServer::Member* AccessServer::SeatOf(uint64_t tiny_id, uint32_t location_id) {
  const auto found = members_.find(location_id);
  return found != members_.end() && found->second.user.tiny_id == tiny_id ? &found->second : nullptr;
}

// There is at most one match, since Enter replaces a user's earlier seat in the same room.
AccessServer::Member* AccessServer::SeatIn(uint64_t tiny_id, uint32_t room_id) {
  for (auto& [seat, member] : members_) {
    if (member.user.tiny_id == tiny_id && member.user.room_id == room_id) return &member;
  }
  return nullptr;
}

// Null also when the push is too old to be remembered, or when its seat has since been replaced or
// removed.
AccessServer::Member* AccessServer::SeatAnswering(uint64_t tiny_id, uint32_t push_seq) {
  const auto found = push_seats_.find(push_seq);
  return found == push_seats_.end() ? nullptr : SeatOf(tiny_id, found->second);
}

int32_t AccessServer::Act(Member& member, uint32_t command, const RequestBody& body, ServerBody& answer) {
  // The relay sees the request first, while the seat still exists; kQuit removes it below.
  relay_.OnRequest(member.location_id, body, answer);
  switch (command) {
    case kHeartbeat:
      answer.mutable_heartbeat()->mutable_rtt()->set_echoed_time(body.heartbeat().rtt().own_time());
      answer.mutable_heartbeat()->mutable_rtt()->set_own_time(task::NowMs());
      break;
    case kQuit:
      // This destroys member, so nothing after it may use the reference.
      Remove(member.location_id);
      break;
    case kAuxSeat:
      return SetAuxSeat(member, body.aux_seat().value() == kAcquireSeat);
    case kSubscribe:
      // Of the listed users only the sender's own entry counts here: it states what the sender
      // publishes.
      for (const room_wire::User& entry : body.subscribe().users()) {
        if (entry.tiny_id() == member.user.tiny_id) SetMediaState(member, entry.state());
      }
      break;
    case kChangeRole:
    case kChangeRoleVariant:
      member.user.role = command == kChangeRole ? body.role().value() : body.role_variant().value();
      if (member.user.role != kAudience) break;
      // Frees the aux seat if this user holds it; the next call then withdraws the remaining
      // streams.
      SetAuxSeat(member, false);
      SetMediaState(member, 0);
      break;
    case kFullSync:
      // The same counter numbers the kIncSync pushes, so the list is current up to that change.
      answer.mutable_full_sync()->set_seq(rooms_[member.user.room_id].sync_seq);
      for (const Member* other : MembersOf(member.user.room_id))
        Describe(other->user, *answer.mutable_full_sync()->add_members());
      break;
    case kStartPublishTask:
      answer.mutable_publish_task()->set_text("task-" + std::to_string(++last_push_seq_));
      break;
  }
  return 0;
}

// A room has one aux holder, and 0 means that it is free. While user 7 holds it, user 9 is refused
// with kAuxSeatTaken when asking for it, but gets 0 when giving it up, and nothing changes.
int32_t AccessServer::SetAuxSeat(Member& member, bool wanted) {
  uint64_t& holder = rooms_[member.user.room_id].aux_holder;
  if (holder != 0 && holder != member.user.tiny_id) return wanted ? kAuxSeatTaken : 0;
  holder = wanted ? member.user.tiny_id : 0;
  SetMediaState(member, wanted ? member.media_state | kAuxVideoBit : member.media_state & ~kAuxVideoBit);
  return 0;
}

void AccessServer::SetMediaState(Member& member, uint32_t state) {
  // Passes on the bits that are being cleared, so it must run before the state is replaced: going
  // from 0x5 to 0x1 withdraws 0x4.
  relay_.OnStreamsWithdrawn(member.location_id, member.media_state & ~state);
  // The exchange returns the old state, so setting the same state again pushes nothing.
  if (std::exchange(member.media_state, state) != state) PushPublishers(member.user.room_id);
}

void AccessServer::Publish(uint32_t seat, uint32_t stream_bit) {
  SetMediaState(members_.at(seat), MediaStateOf(seat) | stream_bit);
}

// The frame is not kept in unanswered, so Tick does not resend it.
void AccessServer::PushOnce(uint32_t seat, uint32_t command, const ServerBody& body) {
  const Member& member = members_.at(seat);
  Send(member, PushFrame(member, command, body));
}

Frame AccessServer::RelayCustomMessage(const Member& sender, Head head, const RequestBody& body) {
  Head::Channel& channel = *head.mutable_channel();
  // A scripted code travels in the channel head: the sender still gets an answer, but the message
  // reaches nobody else.
  if (const auto scripted = errors.extract(kCustomMessage)) channel.set_return_code(scripted.mapped());
  ServerBody push;
  *push.mutable_custom() = body.custom();
  // One head serves both ways: with 0x2403 it goes to the others, then with 0x2402 back to the
  // sender.
  channel.set_command(kCustomMessagePush);
  for (const Member* other : MembersOf(sender.user.room_id)) {
    if (other != &sender && channel.return_code() == 0)
      Send(*other, {head.SerializeAsString(), push.SerializeAsString()});
  }
  channel.set_command(kCustomMessage + 1);
  return {head.SerializeAsString(), ""};
}

void AccessServer::Remove(uint32_t seat) {
  // Extracting keeps the member alive for the lines below while MembersOf no longer finds it. A
  // seat that is already gone is ignored.
  const auto removed = members_.extract(seat);
  if (!removed) return;
  relay_.Leave(seat);
  const User& user = removed.mapped().user;
  if (uint64_t& holder = rooms_[user.room_id].aux_holder; holder == user.tiny_id) holder = 0;
  AnnounceMember(user, kLeft);
  PushPublishers(user.room_id);
}

void AccessServer::AnnounceMember(const User& user, uint32_t action) {
  ServerBody body;
  // The number is taken even if the push is then lost, so the next one leaves a gap, as from 4 to
  // 6.
  body.mutable_inc_sync()->set_seq(++rooms_[user.room_id].sync_seq);
  Describe(user, *body.mutable_inc_sync()->mutable_member());
  body.mutable_inc_sync()->mutable_member()->set_action(action);
  if (syncs_to_lose > 0) return void(--syncs_to_lose);
  for (Member* member : MembersOf(user.room_id)) {
    if (member->user.tiny_id != user.tiny_id) Push(*member, kIncSync, body);
  }
}

room_wire::Users AccessServer::PublishersOf(uint32_t room_id) {
  room_wire::Users list;
  for (const Member* member : MembersOf(room_id)) {
    if (!(member->media_state & kPublishedBits)) continue;
    room_wire::User& entry = *list.add_users();
    entry.set_tiny_id(member->user.tiny_id);
    entry.set_user_id(member->user.id);
    entry.set_state(member->media_state);
  }
  return list;
}

void AccessServer::PushPublishers(uint32_t room_id) {
  ServerBody body;
  body.set_sdk_app_id(0);
  // With no publishers the field stays unset, but the push still goes out, so that members learn
  // that the last one stopped.
  if (const auto list = PublishersOf(room_id); list.users_size() > 0) *body.mutable_host_push() = list;
  for (Member* member : MembersOf(room_id)) Push(*member, kHostPush, body);
}

// The keys are location ids, so the list runs in order of entry. Each pointer holds until that
// member is removed.
std::vector<AccessServer::Member*> AccessServer::MembersOf(uint32_t room_id) {
  std::vector<Member*> list;
  for (auto& [tiny_id, member] : members_) {
    if (member.user.room_id == room_id) list.push_back(&member);
  }
  return list;
}

Frame AccessServer::PushFrame(const Member& member, uint32_t command, const ServerBody& body) {
  Head head;
  head.set_type(kPush);
  Head::Request& push = *head.mutable_push();
  push.set_seq(++last_push_seq_);
  push_seats_[last_push_seq_] = member.location_id;
  // Keeps the map bounded: at push 5000, numbers below 904 are dropped. The condition also keeps
  // the unsigned subtraction from wrapping.
  if (last_push_seq_ > kRememberedPushes)
    push_seats_.erase(push_seats_.begin(), push_seats_.lower_bound(last_push_seq_ - kRememberedPushes));
  push.set_command(command);
  push.set_tiny_id(member.user.tiny_id);
  push.set_room_id(member.user.room_id);
  push.set_room_index(rooms_[member.user.room_id].index);
  return {head.SerializeAsString(), body.SerializeAsString()};
}

void AccessServer::Push(Member& member, uint32_t command, const ServerBody& body) {
  // Stored unsealed, replacing an older push of the same command; Send seals it anew each time.
  const Frame& frame = member.unanswered[command] = PushFrame(member, command, body);
  // Must come before Send, which advances last_push_seq_ when it cuts the frame into pieces.
  member.unanswered_seq[command] = last_push_seq_;
  Send(member, frame);
}

void AccessServer::Send(const Member& member, const Frame& frame) {
  const auto seal = [&](const Frame& plain) { return plain.Sealed(KeyOf(member.user)).Serialize(); };
  const std::string whole = frame.Serialize();
  if (piece_size == 0) return member.peer.send(seal(frame));

  ServerBody body;
  ServerBody::Piece& piece = *body.mutable_piece();
  piece.set_group(++last_push_seq_);
  // Rounds up: 2500 bytes in pieces of 1000 make 3, the last with 500.
  piece.set_total((whole.size() + piece_size - 1) / piece_size);
  std::vector<std::string> packets;
  for (uint32_t index = 0; index < piece.total(); ++index) {
    piece.set_index(index);
    piece.set_bytes(whole.substr(index * piece_size, piece_size));
    // Each piece is a push with its own number and seal. Pieces are not kept for resending; Tick
    // sends the whole frame again, cut under a new group number.
    packets.push_back(seal(PushFrame(member, kPiece, body)));
  }
  std::ranges::shuffle(packets, random_);
  for (const std::string& packet : packets) member.peer.send(packet);
}

void AccessServer::Tick() {
  const task::TimePoint long_ago = task::Now() - kSilenceLimit;
  // Stored answers last as long as a silent seat may; a request repeated after that is carried out
  // anew.
  std::erase_if(answers_, [&](const auto& entry) { return entry.second.first < long_ago; });
  // Collected first, because Remove erases from members_ and would disturb the loop.
  std::vector<uint32_t> silent;
  for (const auto& [seat, member] : members_) {
    if (member.last_heard < long_ago) silent.push_back(seat);
    for (const auto& [command, frame] : member.unanswered) Send(member, frame);
  }
  for (const uint32_t seat : silent) Remove(seat);
  relay_.Tick();
}

uint32_t AccessServer::RoomOf(const std::string& user_id) const {
  uint32_t room_id = 0;
  // Location ids only grow and the map is sorted by them, so the last match is the latest entry.
  for (const auto& [seat, member] : members_) {
    if (member.user.id == user_id) room_id = member.user.room_id;
  }
  return room_id;
}

bool AccessServer::IsIn(const std::string& user_id, uint32_t room_id) const {
  return std::ranges::any_of(members_, [&](const auto& entry) {
    return entry.second.user.id == user_id && entry.second.user.room_id == room_id;
  });
}

// Reaches every seat of the user, whatever the room.
void AccessServer::Order(const std::string& user_id, uint32_t command, const ServerBody& body) {
  for (auto& [seat, member] : members_) {
    if (member.user.id == user_id) Push(member, command, body);
  }
}

// Only pushes the order. The seat stays until the client quits, is replaced or falls silent.
void AccessServer::KickOut(const std::string& user_id, int32_t code, const std::string& reason) {
  ServerBody body;
  body.mutable_kick_out()->set_code(code);
  body.mutable_kick_out()->set_reason(reason);
  Order(user_id, kKickOut, body);
}

void AccessServer::Redirect(const std::string& user_id, int32_t code) {
  ServerBody body;
  body.mutable_redirect()->set_code(code);
  Order(user_id, kRedirect, body);
}

}  // namespace service::rooms
