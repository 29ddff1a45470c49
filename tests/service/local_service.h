#pragma once

#include <json/value.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <typeindex>
#include <vector>

#include "tests/service/core/authority.h"
#include "tests/service/core/directory.h"
#include "tests/service/core/http_server.h"

namespace service {

// The clients' servers, played on loopback. By itself it only serves pages; features add the rest.
class LocalService {
 public:
  // Keeps its files, the clients' deployment settings among them, in the folder.
  explicit LocalService(std::filesystem::path folder);
  ~LocalService();

  // The feature, which the first call makes as Feature(*this). Its constructor registers its handlers, publishes its
  // settings and may use other features.
  template <class Feature>
  Feature& Use();

  // Guards the directory and the state of all features. HTTP handlers run under it; other threads take it.
  [[nodiscard]] std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock(lock_); }

  Authority& authority() { return authority_; }
  Directory& directory() { return directory_; }
  HttpServer& http() { return *http_; }

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path ca_file() const { return folder_ / "ca.pem"; }
  std::filesystem::path settings_file() const { return folder_ / "deployment.json"; }

  // Sets one of the clients' deployment settings; null removes it.
  void SetSetting(const std::string& key, Json::Value value);

 private:
  const std::filesystem::path folder_;
  std::recursive_mutex lock_;
  Authority authority_;
  Directory directory_;
  Json::Value settings_;
  std::unique_ptr<HttpServer> http_;
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> features_;
};

template <class Feature>
Feature& LocalService::Use() {
  const auto lock = Lock();
  for (const auto& [type, feature] : features_) {
    if (type == typeid(Feature)) return *static_cast<Feature*>(feature.get());
  }
  const auto feature = std::make_shared<Feature>(*this);
  features_.emplace_back(typeid(Feature), feature);
  return *feature;
}

}  // namespace service
