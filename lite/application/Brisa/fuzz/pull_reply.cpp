/*
 * Parses the input as a pull reply and runs its room messages through a new sequence for each of
 * three fetch types.
 */
#include "lite/application/Brisa/module/core/PushCheck/pull_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Zuz::ReliablePush;
  const Json::Value result =
      PreParseRsp(0, QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size)));
  for (const FetchType type : {kFetchLost, kFetchTail, kFetchInit}) {
    Sequence sequence;
    TraversalMsgLst(result["room_reliable_rsp"], type, 7, {}, sequence);
    sequence.EndFetch(sequence.BeginFetch());
    sequence.TakeReady();
    // Once the fetch has ended and the ready messages are taken, no gap may remain.
    if (sequence.last() != sequence.max()) std::abort();
  }
  return 0;
}
