#pragma once

#include "platform/task/clock.h"
#include "rtc/wavo/records/enums.h"
#include "rtc/wavo/records/error.h"

namespace wavo {

class SignalManager;

// Changes the local user's role: with one request where the access server can do that, else by leaving and entering
// again. The role itself is the manager's. Signal thread.
class SwitchRoleController {
 public:
  explicit SwitchRoleController(SignalManager& manager) : manager_(manager) {}

  void SwitchRole(WavoRole role, const std::string& private_map_key, bool variant);
  void HandleChangeRoleResponse(Error error, const std::string& message);
  void HandleSwitchByReenterError(Error error, const std::string& message);
  void HandleIfSwitchByReenterTimeout();
  void ContinueByReentry();
  void FinishSwitchRole(Error error, const std::string& message);
  void ResetState(bool keep_same_role_retry);

  bool IsSwitchingByCmd() const { return by_command_; }
  bool IsSwitchingByReenter() const { return by_reentry_; }
  bool IsSwitching() const { return by_command_ || by_reentry_; }
  std::string ToString() const;

 private:
  void RequestChangeRole(WavoRole role, const std::string& private_map_key, bool variant);
  void Reenter();
  void Report(Error error, const std::string& message);

  SignalManager& manager_;
  task::TimePoint reentry_start_;
  bool by_command_ = false;
  bool by_reentry_ = false;
  bool same_role_retry_ = false;  // After a time-out the server's idea of the role is unknown.
};

}  // namespace wavo
