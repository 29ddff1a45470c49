#include "rtc/wavo/network/transport_channel.h"
#include "rtc/wavo/signal/signal_manager.h"

namespace wavo {

std::optional<CopyOnWriteBuffer> SignalManager::BuildPacket(CopyOnWriteBuffer frame) {
  if (encryption_disabled_ || crypto_.Encrypt(&frame)) return frame;
  WAVO_LOG(kError, "Signal: a packet could not be encrypted and is not sent");
  return std::nullopt;
}

void SignalManager::SendPacket(const CopyOnWriteBuffer& packet, uint32_t channel_id) {
  deps_.transport->SendPacket(channel_id, kPacketSignal, packet);
}

void SignalManager::SendOnce(CopyOnWriteBuffer frame) {
  if (!access_) return;
  if (const auto packet = BuildPacket(std::move(frame))) SendPacket(*packet, access_->channel_id);
}

void SignalManager::SendReliably(SignalRequestBase request, Retries retries, SignalTask::Context context) {
  auto packet = BuildPacket(request.TakeBuffer());
  if (!access_ || !packet) return;
  SignalTask::Owner& owner = *this;
  auto task = std::make_unique<SignalTask>(owner, request.GetSeq(), request.GetCmd(), retries, std::move(context));
  task->Init(*std::move(packet), *access_);
  QueueTask(std::move(task));
}

void SignalManager::SendOnNewChannel(Command command, uint32_t seq, CopyOnWriteBuffer packet, const ServerInfo& server,
                                     Retries retries) {
  const uint32_t channel_id = deps_.transport->CreateChannel(server.end_point, server.protocol);
  channels_.insert(channel_id);
  SignalTask::Owner& owner = *this;
  auto task = std::make_unique<SignalTask>(owner, seq, command, retries);
  task->Init(std::move(packet), {server, channel_id});
  QueueTask(std::move(task));
}

S2CResponseHeader SignalManager::ResponseHeader(uint32_t seq, uint32_t command, uint64_t tiny_id) const {
  return {seq, AnswerTo(command), tiny_id, room_index_, location_id_};
}

void SignalManager::SendEmptyResponse(const AccessS2CRequest& request) {
  const S2CResponseHeader header = ResponseHeader(request.GetSeq(), request.GetCmd(), request.GetTinyid());
  SendOnce(EmptyResponse::Builder().SetSdkAppId(params_.sdk_app_id).SetHeader(header).Build());
}

void SignalManager::QueryRetryInterval(uint32_t command, int retries_left, int* retries, int* interval_ms) const {
  if (retry_control_) retry_control_->Apply(command, retries_left, retries, interval_ms);
}

void SignalManager::QueueTask(std::unique_ptr<SignalTask> task) {
  task->Run();
  tasks_.push_back(std::move(task));
}

// The command must match too, or a stray answer could be read against another request's context.
SignalTask* SignalManager::PeekTask(uint32_t seq, uint32_t command) const {
  for (const auto& task : tasks_) {
    if (task->seq() == seq && task->command() == command) return task.get();
  }
  return nullptr;
}

SignalTask* SignalManager::PeekTaskByChannelId(uint32_t channel_id) const {
  for (const auto& task : tasks_) {
    if (task->route().channel_id == channel_id) return task.get();
  }
  return nullptr;
}

std::unique_ptr<SignalTask> SignalManager::TakeTask(const SignalTask& task) {
  const auto found = std::ranges::find(tasks_, &task, &std::unique_ptr<SignalTask>::get);
  std::unique_ptr<SignalTask> taken = std::move(*found);
  tasks_.erase(found);
  return taken;
}

// An access query has one task per server, all with one number.
std::unique_ptr<SignalTask> SignalManager::RemoveTaskBySeq(uint32_t seq, uint32_t command) {
  std::unique_ptr<SignalTask> last;
  while (const SignalTask* task = PeekTask(seq, command)) last = TakeTask(*task);
  return last;
}

void SignalManager::RemoveTaskByCmd(uint32_t command) {
  RemoveTasksIf([command](const SignalTask& task) { return task.command() == command; });
}

void SignalManager::RemoveTasksIf(const std::function<bool(const SignalTask&)>& doomed) {
  tasks_.remove_if([&](const auto& task) { return doomed(*task); });
}

void SignalManager::RemoveChannelIfNeeded(uint32_t channel_id) {
  if (access_ && access_->channel_id == channel_id && state_ != RoomState::kLeftRoom) return;
  if (channels_.erase(channel_id)) deps_.transport->DestroyChannel(channel_id);
}

void SignalManager::DropChannels() {
  for (const uint32_t id : std::exchange(channels_, {})) deps_.transport->DestroyChannel(id);
}

}  // namespace wavo
