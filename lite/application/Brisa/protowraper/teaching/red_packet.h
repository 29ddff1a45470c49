/*
 * Declares the queries about red packets, from the current state to one packet's ranking, marquee
 * and grab information.
 */
#pragma once

#include "lite/application/Brisa/protowraper/wrapper_types.h"

// D12 only.
namespace ZuzProto::RedPacketFetchProto {

void FetchRedPacketState(ClassController* pCT, unsigned termId, const Reply& cb);
void FetchRedPacketRanking(ClassController* pCT, unsigned packetId, unsigned termId, unsigned first, unsigned last,
                           const Reply& cb);
void FetchRedPacketMarquee(ClassController* pCT, unsigned packetId, unsigned termId, unsigned first, unsigned last,
                           const Reply& cb);
// Takes a TracedReply, so the callback also receives the trace id of the request.
void FetchRedPacketGrabInfo(ClassController* pCT, unsigned packetId, unsigned termId, const TracedReply& cb);

}  // namespace ZuzProto::RedPacketFetchProto
