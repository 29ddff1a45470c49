#pragma once

#include <QPointer>
#include <map>
#include <vector>

#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/pellixwrapper/jorum_module.h"

namespace codec {
class QAppRequest;
}

// Takes the pushes of both channels to the controllers that asked for them. Main thread, except for OnServerPush.
class CCSCallbackMgr final : public IServerPushCallBack {
 public:
  enum class Channel { kMessaging, kTiny };

  // The host fires the events, and posted work ends with it.
  explicit CCSCallbackMgr(CCoreControllerBase* host) : host_(host) {}

  void RegeditSCPush(CCoreControllerBase* owner, const std::string& cmd, SCPushHandler handler);
  void SetPushPreHandle(CCoreControllerBase* owner, PushPreHandler handler);
  void SetSimulatedLoss(float rate) { simulated_loss_ = rate; }

  void OnServerPush(const QString& text) override;
  void HandlePushRawData(const std::string& frame, Channel channel);
  // Past the duplicate check, the acknowledgement and the pre-handler.
  void Dispatch(const std::string& cmd, const std::string& body, uint64_t seq, uint64_t storeSeq,
                const ZuzProtoParse::PushExtInfo& info);

 private:
  template <class Function>
  struct Owned {
    QPointer<QObject> owner;
    Function function;
  };

  void PostToMainCall(const std::string& text);
  void TraceOddities(const std::string& cmd, const codec::QAppRequest& push) const;
  void Acknowledge(uint64_t storeSeq);
  bool PassesPreHandler(const std::string& cmd, const codec::QAppRequest& push, ZuzProtoParse::PushExtInfo& info);
  void CallHandlers(const std::string& cmd, const std::string& body, uint64_t seq, uint64_t storeSeq,
                    const ZuzProtoParse::PushExtInfo& info);
  bool IsPushHandled(uint64_t storeSeq);
  void SweepSeen(int64_t limit);

  CCoreControllerBase* const host_;
  std::map<std::string, std::vector<Owned<SCPushHandler>>> handlers_;
  Owned<PushPreHandler> pre_handler_;
  std::map<uint64_t, int64_t> last_seen_;  // By store sequence, in monotonic milliseconds.
  int checks_since_sweep_ = 0;
  std::optional<int64_t> last_arrival_notice_;
  float simulated_loss_ = 0;
};
