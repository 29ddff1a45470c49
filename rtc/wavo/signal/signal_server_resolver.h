#pragma once

#include "platform/task/observer_list.h"
#include "platform/task/timer.h"
#include "rtc/mistra_base/config/environment_config.h"
#include "rtc/wavo/records/server_config.h"

namespace wavo {

// Finds the signal servers of the environment: its fixed addresses and those of its host name, on all its ports. It
// asks DNS on a runner of its own, once a second until there is an answer. One per process; any thread.
class SignalServerResolver {
 public:
  using EnvInfo = mistra::EnvironmentConfig::WavoEnvInfo;

  class Observer {
   public:
    // On the runner that added the observer. UDP servers come first.
    virtual void OnAddressResolved(const std::vector<ServerInfo>& servers) = 0;
    virtual ~Observer() = default;
  };

  ~SignalServerResolver() { Terminate(); }

  void Initialize();
  // Waits for a lookup in progress.
  void Terminate();

  // Does nothing if it has begun with the same servers already.
  void StartResolve(const EnvInfo& info);
  bool ResolveCompleted() const;
  // `addresses`, literals separated by ";", take the place of the fixed ones unless there are none.
  std::vector<ServerInfo> GetServers(TransportProtocol protocol, const std::optional<std::string>& addresses) const;

  void AddObserver(Observer* observer) { observers_.Add(observer); }
  void RemoveObserver(Observer* observer) { observers_.Remove(observer); }

 private:
  void DoStartResolve();
  void DoResolve();
  void NotifyObservers(const std::string& host, const std::vector<net::IpAddress>& addresses);
  bool IsResolvedLocked() const;

  mutable std::mutex mutex_;
  task::RunnerPtr runner_;
  EnvInfo info_;
  std::optional<mistra::EnvironmentConfig::EnvType> environment_;  // For which `info_` was given.
  std::vector<net::IpAddress> dns_addresses_;                      // Empty until resolved.
  task::CrossThreadObserverList<Observer> observers_;
  task::Timer retry_timer_;
};

}  // namespace wavo
