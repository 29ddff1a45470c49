#pragma once

#include <atomic>
#include <map>
#include <vector>

#include "platform/task/timer.h"
#include "rtc/wavo/loggable.h"
#include "rtc/wavo/signal/collaborators.h"

namespace wavo {

// Notices the gaps in one video stream's sequence and asks for the missing packets, about once per round trip. Lives
// on its owner's runner; the round-trip time and the loss may come from any thread.
class ArqReceiver : public RttObserver, public Loggable {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void SendArq(const std::vector<uint32_t>& sequences) = 0;
  };

  ArqReceiver(Delegate* delegate, const Loggable* owner) : delegate_(delegate), owner_(owner) {}

  // Received, or rebuilt by FEC.
  void AddPacket(uint32_t sequence);
  void RemovePacket(uint32_t sequence) { losses_.erase(sequence); }
  // Forgets the losses up to and including `sequence`.
  void ClearTo(uint32_t sequence);
  // Forgets the losses, but not where the stream stands.
  void Reset() { losses_.clear(); }
  // For a sender that has restarted, and may number from anywhere.
  void ForgetHighestSequence() { highest_ = 0; }

  void OnRttUpdated(int rtt_ms) override { rtt_ms_ = rtt_ms; }
  void DownLossRatioUpdated(uint32_t percent) { down_loss_ = percent; }
  std::string ToString() const override { return owner_->ToString() + "Local-Network"; }

 private:
  struct Loss {
    task::TimePoint noticed;
    task::TimePoint last_request;
    int requests = 0;
  };

  void AddLoss(uint32_t first, uint32_t end);
  std::vector<uint32_t> GetLoss();
  task::Duration RequestInterval(const Loss& loss) const;
  void HandleArq();
  void EnsureStartTimer();

  Delegate* const delegate_;
  const Loggable* const owner_;
  std::atomic<int> rtt_ms_ = 0;
  std::atomic<uint32_t> down_loss_ = 0;
  uint32_t highest_ = 0;  // 0 before the first packet.
  std::map<uint32_t, Loss> losses_;
  task::Timer timer_;
};

}  // namespace wavo
