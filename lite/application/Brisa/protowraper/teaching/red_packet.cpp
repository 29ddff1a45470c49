/*
 * Asks the server about red packets: their state, ranking, marquee and grab information. The
 * public functions fill what is particular to their sub-message, then SendPacket adds the
 * sub-command, term and video room and sends it under one command. Outside D12 nothing is sent and
 * the callback never runs.
 */
#include "lite/application/Brisa/protowraper/teaching/red_packet.h"

#include "lite/application/Brisa/protowraper/wrapper_support.h"
#include "lite/application/eduproto/proto/TreasureBoxWndForD12.pb.h"

namespace ZuzProto::RedPacketFetchProto {
namespace {

using Request = quillon::zuz::RedEnvelope::RedEnvelopeReqBody;
// The numbers match those in the sub-message names: kRanking is 7 and goes with subcmd0x7. The
// compiler does not check the pairing.
enum SubCmd { kGrab = 2, kState = 6, kRanking = 7, kMarquee = 8 };

// `fields` is the sub-message of the request that belongs to the sub-command.
void SendPacket(ClassController* pCT, SubCmd subCmd, Request& request, auto* fields, unsigned termId, const auto& cb) {
  ZUZ_REQUIRE(pCT);
  if (!pCT->IsForD12Class()) return;
  request.set_sub_cmd(subCmd);
  // These setters write into the request itself, since fields points inside it; they must run
  // before Send.
  fields->set_term_id(termId);
  fields->set_uint32_video_room_id(pCT->GetVideoRoomID());
  // The type of cb picks the overload of Send, so a TracedReply takes the route that reports a
  // trace id.
  Send(pCT, "RedEnvelope", request, cb);
}

}  // namespace

void FetchRedPacketState(ClassController* pCT, unsigned termId, const Reply& cb) {
  Request request;
  SendPacket(pCT, kState, request, request.mutable_subcmd0x6_req_get_redenvelope_state(), termId, cb);
}

void FetchRedPacketRanking(ClassController* pCT, unsigned packetId, unsigned termId, unsigned first, unsigned last,
                           const Reply& cb) {
  Request request;
  auto* ranking = request.mutable_subcmd0x7_req_redenvelope_ranking();
  ranking->set_redenvelope_id(packetId);
  ranking->set_ranking_begin(first);
  ranking->set_ranking_end(last);
  SendPacket(pCT, kRanking, request, ranking, termId, cb);
}

void FetchRedPacketMarquee(ClassController* pCT, unsigned packetId, unsigned termId, unsigned first, unsigned last,
                           const Reply& cb) {
  Request request;
  auto* marquee = request.mutable_subcmd0x8_req_redenvelope_marquee();
  marquee->set_redenvelope_id(packetId);
  marquee->set_marquee_begin(first);
  marquee->set_marquee_end(last);
  SendPacket(pCT, kMarquee, request, marquee, termId, cb);
}

void FetchRedPacketGrabInfo(ClassController* pCT, unsigned packetId, unsigned termId, const TracedReply& cb) {
  Request request;
  auto* grab = request.mutable_subcmd0x2_req_redenvelope_info();
  grab->set_redenvelope_id(packetId);
  SendPacket(pCT, kGrab, request, grab, termId, cb);
}

}  // namespace ZuzProto::RedPacketFetchProto
