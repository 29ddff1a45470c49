#pragma once

#include <map>
#include <memory>
#include <string>

#include "rtc/quic/nimbo/quic/quic_nimbo_server_info.h"

namespace nimbo {

inline constexpr char kFolderName[] = "quic";
inline constexpr char kFileName[] = "diskcache";

// Hands out one server info per server, loaded from the cache directory on first request. Shared, so that a session
// that ends does not take it from later requests of the same server. Network thread.
class QuicDiskCachedNimboServerInfoFactory {
 public:
  explicit QuicDiskCachedNimboServerInfoFactory(std::string cache_dir) : cache_dir_(std::move(cache_dir)) {}

  std::shared_ptr<QuicNimboServerInfo> GetForServer(const QuicServerId& server_id);

 private:
  const std::string cache_dir_;
  std::map<QuicServerId, std::shared_ptr<QuicNimboServerInfo>> infos_;
};

}  // namespace nimbo
