#pragma once

#include <json/value.h>

#include <map>
#include <string>

#include "tests/service/local_service.h"

namespace service {

// The lite client's upgrade offers and the installers they lead to. The configuration CGI answers, for each role, the
// packages that a test offers; the official website's download CGI answers its own offer; installers are served at
// https://<any host>/installers/<name>, whole or cut short. Any thread.
class Upgrades {
 public:
  explicit Upgrades(LocalService& service);

  // What the configuration CGI answers for the role: members "package", "beta" and "check_upgrade".
  void SetOffer(bool teacher, Json::Value information);
  // Another answer than retcode 0, for a CGI that fails.
  void SetRetcode(int retcode);
  // The "result" object of the official website's download CGI.
  void SetWebsiteOffer(Json::Value result);

  // The installer's address on the given host.
  std::string AddInstaller(const std::string& host, const std::string& name, std::string bytes);
  // Later downloads of it stop after that many bytes, though the head promises all.
  void CutInstaller(const std::string& name, size_t bytes);

  // A package item as the configuration lists it.
  static Json::Value Package(unsigned protover, const std::string& url, const std::string& version,
                             const std::string& md5);

 private:
  LocalService& service_;
  Json::Value offers_{Json::objectValue};
  int retcode_ = 0;
  Json::Value website_{Json::objectValue};
  struct Installer {
    std::string bytes;
    size_t cut = std::string::npos;
  };
  std::map<std::string, Installer> installers_;
};

}  // namespace service
