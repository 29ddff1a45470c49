#pragma once

#include "rtc/mistra_base/config/server_config.h"
#include "rtc/mistra_base/storage/persist_storage.h"

namespace mistra::wavo {

// Keeps what the service last configured. A value that the store lacks has its default, and a null store lacks all.
// The caller commits.
class WavoServerConfigStorageHelper {
 public:
  using Storage = const std::shared_ptr<PersistStorage>&;

  static ServerAudioConfig GetServerAudioConfig(Storage storage);
  static ServerAudioPlayConfig GetServerAudioPlayConfig(Storage storage);
  static ServerVideoConfig GetServerVideoConfig(Storage storage);
  static ServerBaseConfig GetServerBaseConfig(Storage storage);

  static void SetAudioPersistStorage(Storage storage, const ServerAudioConfig& config);
  static void SetAudioPlayPersistStorage(Storage storage, const ServerAudioPlayConfig& config);
  static void SetVideoPersistStorage(Storage storage, const ServerVideoConfig& config);
  static void SetBasePersistStorage(Storage storage, const ServerBaseConfig& config);
};

}  // namespace mistra::wavo
