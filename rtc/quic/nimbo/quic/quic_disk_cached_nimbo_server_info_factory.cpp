#include "rtc/quic/nimbo/quic/quic_disk_cached_nimbo_server_info_factory.h"

namespace nimbo {

std::shared_ptr<QuicNimboServerInfo> QuicDiskCachedNimboServerInfoFactory::GetForServer(const QuicServerId& server_id) {
  auto& info = infos_[server_id];
  if (!info) {
    info = std::make_shared<QuicNimboServerInfo>(cache_dir_);
    info->Load(server_id);
  }
  return info;
}

}  // namespace nimbo
