/*
 * Takes packets from a media channel to its host: it seals them, keeps the raw ones in a history,
 * adds redundant copies and serves retransmission from that history. A new packet goes through
 * SealAndKeep and then Transmit; a requested one comes back through Resend and TransmitAgain into
 * the same Transmit, where the outgoing bytes are metered. Settings and starts are posted to the
 * channel's runner, while the cipher, history and meters are shared between threads under one
 * mutex. Close stops the channel first, and tasks that run after it are dropped.
 */
#include "rtc/wavo/local/local_channel_base.h"

namespace wavo {
namespace {

using udt::UdtPacketType;

constexpr auto kWatchdogPeriod = std::chrono::seconds(2);

}  // namespace

LocalChannelBase::LocalChannelBase(LocalChannelHost* host, StreamType type, task::RunnerPtr runner,
                                   std::shared_ptr<mistra::OnlineLogger> logger)
    : host_(host),
      logger_(std::move(logger)),
      history_(type == StreamType::kAudio),
      type_(type),
      runner_(std::move(runner)) {}

std::string LocalChannelBase::ToString() const {
  return Format("{}Local-Network: {}:", logger_->ToString(), StreamTypeToString(type_));
}

void LocalChannelBase::Post(task::Task task) {
  // The closed flag is tested when the task runs, not when it is posted, so a task queued before
  // Close but reached after it is dropped too. The channel must be owned by a shared pointer
  // before the first call.
  runner_->Post([self = shared_from_this(), task = std::move(task)]() mutable {
    if (!self->closed_) task();
  });
}

void LocalChannelBase::SetKey(const SelfSettings& self, const CryptoState& crypto) {
  Post([this, self, crypto] {
    self_ = self;
    crypto_state_ = crypto;
    // The two fields above belong to the runner, but Seal uses the cipher on any thread, so its
    // replacement needs the lock.
    const std::lock_guard lock(mutex_);
    // Resetting first means that a state with encryption disabled leaves no old cipher behind.
    crypto_.reset();
    if (crypto.enabled) crypto_.emplace().SetKey(crypto.key, crypto.tag_length);
  });
  MISTRA_LOG(kInfo, "Set LocationId:{}", self.location_id);
}

void LocalChannelBase::Start() {
  // Stamped before the start is posted, so that a video stream counts as published at once rather
  // than only after its first frame.
  MarkDataSent();
  Post([this] { DoStart(); });
  WAVO_LOG(kInfo, "UpStream - start!");
}

void LocalChannelBase::DoStart() {
  // Stop discards the watchdog, so a later start makes a new one. It is not started for a muted
  // channel, whose silence is expected.
  if (!watchdog_) watchdog_.emplace(static_cast<mistra::Watchdog::Observer*>(this), kWatchdogPeriod);
  if (!muted_) watchdog_->Start();
  RestartPath();
  started_ = true;
}

void LocalChannelBase::Stop() {
  // This goes straight to the runner rather than through Post, so it also runs on a closed
  // channel.
  PostAndWait([this] {
    started_ = false;
    watchdog_.reset();
    DoStop();
  });
  WAVO_LOG(kInfo, "UpStream - stop!");
}

void LocalChannelBase::Close() {
  Stop();
  PostAndWait([this] {
    DoClose();
    closed_ = true;
  });
  // Detached last, so that DoStop and DoClose can still reach the host.
  host_.Detach();
}

void LocalChannelBase::OnConnectionServerChanged(TransportProtocol protocol) {
  Post([this, protocol] {
    // Kept even while stopped. The manager calls this before Start, so a new channel just stores
    // the protocol here and its path is started once, by DoStart.
    protocol_ = protocol;
    if (started_) RestartPath();
  });
}

void LocalChannelBase::SetEncodedDataProcessingListener(EncodedDataListener listener) {
  Post([this, listener] {
    encoded_data_listener_ = listener;
    OnEncodedDataListenerChanged();
  });
}

void LocalChannelBase::SetChorusParam(const ChorusParam& param) {
  Post([this, param] {
    chorus_ = param;
    OnChorusChanged();
  });
}

void LocalChannelBase::OnRttUpdated(int rtt_ms) {
  const std::lock_guard lock(mutex_);
  history_.SetRtt(rtt_ms);
}

void LocalChannelBase::SetArqCacheDuration(uint32_t ms) {
  const std::lock_guard lock(mutex_);
  history_.SetCacheDuration(ms);
}

void LocalChannelBase::UpdateLoss(int32_t percent) {
  const std::lock_guard lock(mutex_);
  history_.UpdateLoss(percent);
}

std::optional<udt::UdtPacket> LocalChannelBase::Seal(const UdtPacketizer& packet, UdtPacketType type,
                                                     udt::PacketPriority priority) {
  udt::UdtPacket sealed{type_, type, priority, packet.sequence(), task::Now(), packet.data()};
  const std::lock_guard lock(mutex_);
  if (crypto_ && !crypto_->Encrypt(&sealed.data)) return std::nullopt;
  return sealed;
}

std::optional<udt::UdtPacket> LocalChannelBase::SealAndKeep(UdtPacketizer packet, udt::PacketPriority priority) {
  // Sealing comes before the packet is moved away below. The history gets the unsealed packet, so
  // each resend is sealed anew with the key in force at that time.
  auto sealed = Seal(packet, packet.type(), priority);
  if (packet.type() == UdtPacketType::kRaw) {
    const std::lock_guard lock(mutex_);
    history_.PutPacket(std::move(packet), priority, task::Now());
  }
  return sealed;
}

uint32_t LocalChannelBase::Transmit(udt::UdtPacket packet) {
  if (!first_packet_sent_.exchange(true)) host_.Call(&LocalChannelHost::NotifyFirstFrameSent, type_);
  const UdtPacketType type = packet.type;
  const uint32_t size = packet.data.size();
  // The copy is looked up in the history by number, so a raw packet must have passed SealAndKeep
  // before it gets here.
  const uint32_t copied = type == UdtPacketType::kRaw ? SendRedundancyPacket(packet.sequence) : 0;
  host_.Call(&LocalChannelHost::SendPacket, std::move(packet));

  const std::lock_guard lock(mutex_);
  // Redundant copies count as media although they carry the retransmission type. A raw packet of
  // 1000 bytes with two copies of 1000 adds 3000 to the total and 3000 to media.
  meters_.total.Add(size + copied);
  meters_.media.Add(copied);
  MeterOf(type).Add(size);
  return size + copied;
}

RateMeter& LocalChannelBase::MeterOf(UdtPacketType type) {
  if (type == UdtPacketType::kRaw) return meters_.media;
  if (type == UdtPacketType::kFec) return meters_.fec;
  return type == UdtPacketType::kRetransmission ? meters_.arq : meters_.padding;
}

// Parity takes the first hundred percent of the redundancy, except in a chorus, which has no time to wait for it.
int LocalChannelBase::RedundantCopiesOf(uint32_t sequence) const {
  constexpr int kOneCopy = 100, kEverySecondPacket = 50;
  const bool without_parity = chorus_.enabled && type_ == StreamType::kAudio;
  // For video at 250 percent, 150 is left and gives one copy; chorus audio keeps the full 250 and
  // gets two. At 80 the rest is -20, which divides to zero copies.
  const int percent = std::max(redundancy_percent_.load(), 0) - (without_parity ? 0 : kOneCopy);
  // Only a rest of exactly 50 lands here and copies the even numbers. A rest of 60 goes on to the
  // division and gives none.
  if (percent == kEverySecondPacket) return sequence % 2 == 0;
  // A wild rate from the server must not flood the link.
  constexpr int kMostCopies = 10;
  return std::clamp(percent / kOneCopy, 0, kMostCopies);
}

uint32_t LocalChannelBase::SendRedundancyPacket(uint32_t sequence) {
  const int copies = RedundantCopiesOf(sequence);
  if (copies == 0) return 0;
  std::unique_lock lock(mutex_);
  auto stored = history_.GetPackets(sequence);
  if (!stored) return 0;
  resent_packets_ += copies;
  // Seal takes the same mutex, which is not recursive, so holding it any longer would deadlock.
  lock.unlock();

  // The flag has to be set before sealing, because the outgoing bytes are made from the packet as
  // it is then.
  UdtPacketizer::MarkArqFlag(&*stored->packet);
  const auto copy = Seal(*stored->packet, UdtPacketType::kRetransmission, udt::PacketPriority::kHigh);
  if (!copy) return 0;
  for (int i = 0; i < copies; ++i) host_.Call(&LocalChannelHost::SendPacket, *copy);
  return copies * copy->data.size();
}

uint32_t LocalChannelBase::TransmitAgain(UdtPacketHistory::StoredPacket stored, UdtPacketType type) {
  UdtPacketizer::MarkArqFlag(&*stored.packet);
  auto sealed = Seal(*stored.packet, type, stored.priority);
  return sealed ? Transmit(*std::move(sealed)) : 0;
}

LocalChannelBase::Resent LocalChannelBase::Resend(const std::vector<uint32_t>& sequences) {
  std::unique_lock lock(mutex_);
  UdtPacketHistory::Result found = history_.GetPackets(sequences);
  resent_packets_ += found.packets.size();
  lock.unlock();

  Resent resent{.unavailable = std::move(found.too_old)};
  // The retransmission type gets no redundant copies in Transmit, so a resend does not multiply.
  for (auto& stored : found.packets) resent.bytes += TransmitAgain(std::move(stored), UdtPacketType::kRetransmission);
  return resent;
}

void LocalChannelBase::FillNetStats(const RemoteAudioStats& server_view, LocalNetStats& stats) {
  constexpr int kReadsPerCount = 2;
  const std::lock_guard lock(mutex_);
  // The minimum keeps the loss from going below zero: 100 expected and 103 received give 0, while
  // 90 received give 10.
  stats = {.total_bitrate = meters_.total.RateOrZero(),
           .media_bitrate = meters_.media.RateOrZero(),
           .fec_bitrate = meters_.fec.RateOrZero(),
           .arq_bitrate = meters_.arq.RateOrZero(),
           .redundancy_percent = static_cast<uint32_t>(redundancy_percent_),
           .retransmitted = resent_packets_,
           .expected = server_view.expected,
           .lost = server_view.expected - std::min(server_view.received, server_view.expected),
           .fec_recovered = server_view.fec_recovered,
           .arq_recovered = server_view.arq_recovered,
           .lost_after_recovery = server_view.lost_after_recovery};
  // The count of resent packets is cleared after every second read. The first read shows what has
  // gathered so far, and the second shows that plus whatever came in between.
  if (++stats_reads_ == kReadsPerCount) resent_packets_ = stats_reads_ = 0;
}

void LocalChannelBase::KeepStats(const LocalChannelStats& stats) {
  const std::lock_guard lock(mutex_);
  stats_ = stats;
}

// Returns the record last handed to KeepStats and computes nothing itself.
LocalChannelStats LocalChannelBase::GetStats() const {
  const std::lock_guard lock(mutex_);
  return stats_;
}

void LocalChannelBase::OnAbnormal(mistra::Watchdog*) {
  WAVO_LOG(kWarning, "No {} frame sent for {} seconds", MediaName(), kWatchdogPeriod.count());
}

void LocalChannelBase::OnBackToNormal(mistra::Watchdog*) { WAVO_LOG(kInfo, "Resume sending {} frames", MediaName()); }

}  // namespace wavo
