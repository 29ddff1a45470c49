#include "platform/base/random.h"
#include "rtc/wavo/protocol/custom_messages.h"
#include "rtc/wavo/signal/signal_manager.h"

namespace wavo {
namespace {

constexpr Retries kMessageRetries{500, 3};
constexpr int64_t kMaxFirstStreamSeq = 0x3FFF;

}  // namespace

uint32_t SignalManager::GetStreamSeq(uint32_t stream_id) {
  const auto [entry, is_new] = stream_seqs_.try_emplace(stream_id);
  return entry->second = is_new ? platform::RandomInRange(0, kMaxFirstStreamSeq) : entry->second + 1;
}

void SignalManager::SendCustomMessage(const CustomMessageParams& params) {
  if (!IsJoinedRoom()) return;
  auto message = NewRequest<CustomMessageRequest>();
  message.SetStreamId(params.cmd_id).SetStreamSeq(GetStreamSeq(params.cmd_id));
  message.SetReliable(params.reliable).SetOrdered(params.ordered).SetMessage(params.data);
  if (params.reliable) return SendReliably(message.Build(), kMessageRetries);
  SendOnce(message.Build());
}

void SignalManager::SendJsonCmd(const std::string& json) {
  if (IsJoinedRoom()) SendReliably(NewRequest<AbstractCmdRequest>().SetCmd(json).Build(), kMessageRetries);
}

void SignalManager::HandleCustomMessage(const AccessChannelHeader& header, ByteSpan body) {
  if (!IsJoinedRoom()) return;
  if (header.GetCmd() == kCmdCustomMessagePush) HandleSendCustomMsgPushRequest(header, body);
  if (header.GetCmd() == AnswerTo(kCmdCustomMessage)) HandleSendCustomMsgResponse(header);
}

void SignalManager::HandleSendCustomMsgResponse(const AccessChannelHeader& header) {
  RemoveTaskBySeq(header.GetSeq(), kCmdCustomMessage);
  if (header.GetReturnCode() == 0) client_->OnCustomMessageSent(header.GetStreamId(), header.GetStreamSeq());
}

void SignalManager::HandleSendCustomMsgPushRequest(const AccessChannelHeader& header, ByteSpan body) {
  CustomMessagePushRequest push;
  if (!message_channel_ || !push.Init(body)) return;
  message_channel_->HandleS2CPushCustomMsg(header, push, UserIdOf(header.GetTinyid()));
  SendCustomMsgPushResponse(header);
}

void SignalManager::SendCustomMsgPushResponse(const AccessChannelHeader& header) {
  auto response = WithRoomHead(CustomMessagePushResponse::Builder(), header.GetSeq());
  response.SetStreamId(header.GetStreamId()).SetStreamSeq(header.GetStreamSeq());
  response.SetReliable(false).SetOrdered(false).SetReturnCode(0).SetReturnMsg("OK");
  response.SetBodyTinyId(header.GetTinyid())
      .SetBodyStreamId(header.GetStreamId())
      .SetBodyStreamSeq(header.GetStreamSeq());
  SendOnce(response.Build());
}

}  // namespace wavo
