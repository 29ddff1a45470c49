#pragma once

#include "tests/service/messaging/logins.h"

namespace service {

// The pages that log a user in by setting cookies: the messenger's and the tutoring site's forms, and the QR code.
// The code holds the address of a form on which any browser can confirm it. Any thread.
class LoginPages {
 public:
  explicit LoginPages(LocalService& service);

  // Confirms the newest code as that user's phone would. False while no page has asked for one.
  bool Scan(uint64_t uin);

 private:
  void RouteCodes();
  Response Check(const Request& request);
  Response HandOver(const Request& request);
  // The address, on that site, that sets the user's cookies. It works once.
  std::string Grant(uint64_t uin, const std::string& site);

  LocalService& service_;
  Logins& logins_;
  std::map<std::string, uint64_t> grants_;
  std::map<std::string, uint64_t> codes_;  // To who has confirmed them, or 0.
  std::string newest_code_;
};

}  // namespace service
