#include "tests/service/local_service.h"

#include "tests/support/home.h"

namespace service {
namespace {

namespace fs = std::filesystem;

// A client may read the file at any moment, so it is replaced in one step.
void Replace(const fs::path& file, const std::string& contents) {
  const fs::path draft = file.string() + ".new";
  test_support::WriteFile(draft, contents);
  fs::rename(draft, file);
}

}  // namespace

LocalService::LocalService(fs::path folder)
    : folder_(fs::absolute(folder)), http_(std::make_unique<HttpServer>(authority_, lock_)) {
  Replace(ca_file(), authority_.CertificatePem());
  SetSetting("ca_file", ca_file().string());
  Json::Value trusted_keys;
  trusted_keys.append(authority_.HostKeyDigest());
  SetSetting("browser_trusted_keys", trusted_keys);
  SetSetting("proxy", "127.0.0.1:" + std::to_string(http_->port()));
  http_->ServeFolder("*", "/pages/", test_support::SourcePath("tests/service/pages"));
}

// Handlers point into the features, and a feature into those made before it.
LocalService::~LocalService() {
  http_.reset();
  // A connection's thread that has served its last call is joined only with its feature, which may go after those
  // whose handlers it called: what it did under the lock is ordered before their end here.
  { const auto settled = Lock(); }
  while (!features_.empty()) features_.pop_back();
}

void LocalService::SetSetting(const std::string& key, Json::Value value) {
  const auto lock = Lock();
  if (value.isNull()) {
    settings_.removeMember(key);
  } else {
    settings_[key] = std::move(value);
  }
  Replace(settings_file(), settings_.toStyledString());
}

}  // namespace service
