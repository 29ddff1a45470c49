/*
 * Sorts the custom messages of each pair of command id and sender. Receive discards duplicates,
 * CheckMessage decides between delivering, stashing and dropping, and HandleStashedMessage then
 * releases what has become due. A gap holds ordered messages back until the missing number arrives
 * or the first one waiting has waited five seconds; a timer per stream covers the case in which
 * nothing more arrives.
 */
#include "rtc/wavo/remote/remote_message_channel.h"

#include "rtc/wavo/loggable.h"
#include "rtc/wavo/protocol/custom_messages.h"
#include "rtc/wavo/protocol/heads.h"

namespace wavo {
namespace {

// Serves both as the number of sequence numbers remembered against duplicates and as the distance
// that counts as a restart.
constexpr size_t kWindow = 300;
constexpr auto kLongestWait = std::chrono::seconds(5);

std::string KeyText(const RecvCustomMessage& message) { return Format("[{}|{}]", message.cmd_id, message.tiny_id); }

// Unsigned subtraction in both directions gives the distance whichever number is larger: 1000 to
// 1005 gives 5, no jump, while 1400 to 1000 gives 400, a jump.
bool IsJump(uint32_t from, uint32_t to) { return std::min(from - to, to - from) > kWindow; }

}  // namespace

void RemoteMessageChannel::HandleS2CPushCustomMsg(const AccessChannelHeader& header,
                                                  const CustomMessagePushRequest& push, const std::string& user_id) {
  Receive({.cmd_id = header.GetStreamId(),
           .seq = header.GetStreamSeq(),
           .data = push.GetMessage(),
           .arrival = task::Now(),
           .tiny_id = header.GetTinyid(),
           .user_id = user_id,
           .reliable = header.GetReliable(),
           .ordered = header.GetOrdered()});
}

void RemoteMessageChannel::Receive(RecvCustomMessage message) {
  // The retry timer keeps a reference to this entry, which relies on std::map not moving its
  // elements when others are added.
  Stream& stream = streams_[{message.cmd_id, message.tiny_id}];
  // The sender has restarted.
  if (stream.last_delivered && IsJump(*stream.last_delivered, message.seq)) {
    MISTRA_LOG(kInfo, "Clear Msg Channel. latest seq: {} current seq: {} key: {}", *stream.last_delivered, message.seq,
               KeyText(message));
    // All three go together: with the old numbers left in `seen`, messages of the restarted sender
    // could pass for duplicates.
    stream.last_delivered.reset();
    stream.seen.clear();
    stream.stash.clear();
  }
  if (!stream.seen.insert(message.seq).second) return;
  // The set is sorted, so the lowest number is the one forgotten.
  if (stream.seen.size() > kWindow) stream.seen.erase(stream.seen.begin());

  const Verdict verdict = CheckMessage(stream, message);
  if (verdict == Verdict::kDeliver) Deliver(stream, message);
  if (verdict == Verdict::kStash) stream.stash[message.seq] = message;
  HandleStashedMessage(stream);
}

RemoteMessageChannel::Verdict RemoteMessageChannel::CheckMessage(const Stream& stream,
                                                                 const RecvCustomMessage& message) {
  if (!message.ordered || !stream.last_delivered || message.seq == *stream.last_delivered + 1) return Verdict::kDeliver;
  if (message.seq > *stream.last_delivered)
    return task::Now() - message.arrival >= kLongestWait ? Verdict::kDeliver : Verdict::kStash;
  MISTRA_LOG(kWarning, "Drop expired MSG with seq: {} for: {}", message.seq, KeyText(message));
  return Verdict::kDrop;
}

void RemoteMessageChannel::Deliver(Stream& stream, RecvCustomMessage message) {
  // With 10 delivered last and 13 released after its wait, the receiver learns that 2 were missed.
  if (message.ordered && stream.last_delivered) message.missed_count = message.seq - *stream.last_delivered - 1;
  stream.last_delivered = message.seq;
  receiver_(message);
}

// From the lowest number on, so that a message which has waited long enough cannot overtake one that is here.
void RemoteMessageChannel::HandleStashedMessage(Stream& stream) {
  stream.retry.Stop();
  while (!stream.stash.empty()) {
    const RecvCustomMessage& first = stream.stash.begin()->second;
    const Verdict verdict = CheckMessage(stream, first);
    if (verdict == Verdict::kStash)
      return stream.retry.Start(first.arrival + kLongestWait - task::Now(),
                                [this, &stream] { HandleStashedMessage(stream); });
    // Extracted before the receiver runs, so the stash is already up to date during the callback
    // and `taken` keeps the message alive. A dropped one simply ends here.
    const auto taken = stream.stash.extract(stream.stash.begin());
    if (verdict == Verdict::kDeliver) Deliver(stream, taken.mapped());
  }
}

}  // namespace wavo
