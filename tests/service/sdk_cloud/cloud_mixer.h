#pragma once

#include <map>

#include "tests/service/local_service.h"

namespace service {

// The HTTPS endpoint of cloud mixing. It keeps which mixes are running; nothing is mixed.
class CloudMixer {
 public:
  static constexpr char kPath[] = "/v3/liveinterface/set_live_mix_transcoding";

  explicit CloudMixer(LocalService& service);

  // The request that last set each running mix, by output stream.
  std::map<std::string, Json::Value> Mixes() const;

 private:
  Response Answer(const Request& request);

  LocalService& service_;
  std::map<std::string, Json::Value> mixes_;
};

}  // namespace service
