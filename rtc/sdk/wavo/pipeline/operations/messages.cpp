// Commands, SEI and custom data.
#include "rtc/sdk/wavo/pipeline/pipeline.h"
#include "rtc/sdk/wavo/pipeline/video/local_video_manager.h"

namespace mistra::wavo {
namespace {

// The repeat counts that are commands. For the last two the data is a user id.
enum CustomDataCommand { kPublish = -1, kUnpublish = -2, kSend = -3, kStopReceiving = -4, kReceive = -5 };

}  // namespace

// True means that the message was within the limits and was passed on, not that it has been
// delivered. The data is copied into the parameters, so the caller may reuse its string.
bool Pipeline::SendCustomMessage(uint32_t cmd_id, const std::string& data, bool reliable, bool ordered) {
  if (!CheckCanSendMsg(data.size())) return false;
  Run([this, message = ::wavo::CustomMessageParams{cmd_id, data, reliable, ordered}] {
    engine_->SendCustomMessage(message);
  });
  return true;
}

bool Pipeline::SendSEIMessage(const CopyOnWriteBuffer& data, int repeat_count) {
  // A negative count is a command and not a number of repeats. It skips the role and budget checks
  // and returns false, since no message is sent as such.
  if (repeat_count < 0) {
    Run([this, data, repeat_count] { DoCustomDataCommand(repeat_count, data); });
    return false;
  }
  // Each repeat is charged: 100 bytes sent 30 times cost 3000. The size is widened first so that
  // the product is not cut to 32 bits, and the count cannot be negative here.
  if (!CheckCanSendMsg(uint64_t{data.size()} * repeat_count)) return false;
  Run([this, data, repeat_count] { local_video_->SendSEIMessage(data, repeat_count); });
  return true;
}

// The role is tested first, so a refused audience member uses up no budget. Charge is called once
// for each message, so this is not a check to repeat freely.
bool Pipeline::CheckCanSendMsg(uint64_t bytes) {
  if (role_ == WavoRoleType::kAudience) {
    MISTRA_LOG(kWarning, "{} ignore send msg for audience.", *this);
    return false;
  }
  if (message_budget_.Charge(bytes)) return true;
  MISTRA_LOG(kWarning, "{} send too many msg.", *this);
  return false;
}

// Values outside the list, such as -6, match no case and do nothing.
void Pipeline::DoCustomDataCommand(int command, const CopyOnWriteBuffer& data) {
  switch (command) {
    case kPublish:
    case kUnpublish:
      context_.LogEvent(LogMessageLevel::kApi, "online_logger_",
                        command == kUnpublish ? "Mute CustomData" : "Unmute CustomData");
      return local_video_->Mute(Type::kCustomData, command == kUnpublish);
    case kSend:
      return local_video_->SendCustomData(data);
    case kStopReceiving:
    case kReceive:
      // The buffer holds a user id here, not a payload. Its bytes become a string, and -4 mutes
      // that user's custom data while -5 unmutes it.
      return DoMuteRemoteVideo({data.begin(), data.end()}, Type::kCustomData, command == kStopReceiving);
  }
}

void Pipeline::SetSeiPayloadType(int payload_type) {
  // Both the local video manager and the engine get the new type in one task, so they do not drift
  // apart.
  Run([this, payload_type] {
    local_video_->SetSeiPayloadType(payload_type);
    engine_->SetSeiPayloadType(payload_type);
  });
}

void Pipeline::EnableReceiveSeiMessage(int payload_type, bool enable) {
  Run([this, payload_type, enable] { engine_->EnableReceiveSeiMessage(payload_type, enable); });
}

// Received and missed messages go to the client unchanged, with nothing kept here.
void Pipeline::OnCustomMessageReceived(Text user_id, uint32_t cmd_id, uint32_t seq, Text data, uint32_t size) {
  Tell(&PipelineClient::OnCustomMessageReceived, user_id, cmd_id, seq, data, size);
}

void Pipeline::OnCustomMessageMissed(Text user_id, uint32_t cmd_id, int error, uint32_t missed) {
  Tell(&PipelineClient::OnCustomMessageMissed, user_id, cmd_id, error, missed);
}

}  // namespace mistra::wavo
