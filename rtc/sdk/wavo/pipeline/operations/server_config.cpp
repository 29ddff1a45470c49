// What the service configures, now and for the next run.
#include "rtc/mistra_base/dump/dump_writer.h"
#include "rtc/sdk/wavo/pipeline/pipeline.h"
#include "rtc/sdk/wavo/pipeline/server_config_storage_helper.h"
#include "rtc/sdk/wavo/pipeline/video/local_video_manager.h"

namespace mistra::wavo {
namespace {

using Helper = WavoServerConfigStorageHelper;

constexpr char kServerConfigStorageDomainBase[] = "com.mistra.wavo.";
// Names the application whose configuration came last, for a start before any entry.
constexpr char kLastAppIdKey[] = "com.mistra.wavo.global.sdkappid";
constexpr int kBitsPerKbit = 1024;

}  // namespace

std::string Pipeline::GetPersistStorageDomain() const {
  if (const uint32_t app_id = sdk_app_id_) return kServerConfigStorageDomainBase + std::to_string(app_id);
  const auto stored = PersistStorageFactory::GetGlobalStorage()->GetUint32(kLastAppIdKey);
  if (!stored) return PersistStorageFactory::kGlobalDomain;
  MISTRA_LOG(kInfo, "WavoPipeline-main: GetPersistDomain with persis_sdk_app_id: {}", *stored);
  return kServerConfigStorageDomainBase + std::to_string(*stored);
}

ServerVideoConfig Pipeline::ApplyPersistentStorageConfig() {
  const auto storage = PersistStorageFactory::GetStorage(GetPersistStorageDomain());
  DoApplyPersistentStorageAudioConfig(storage);
  DumpWriter::GetInstance()->SetServerConfig(Helper::GetServerBaseConfig(storage));
  return Helper::GetServerVideoConfig(storage);
}

void Pipeline::DoApplyPersistentStorageAudioConfig(const std::shared_ptr<PersistStorage>& storage) {
  const ServerAudioConfig config = Helper::GetServerAudioConfig(storage);
  const AudioConfigCommon& forced = config.common;
  const int bitrate = std::clamp(forced.force_bitrate_kbps, 0, INT_MAX / kBitsPerKbit) * kBitsPerKbit;
  audio_quality_.SetParamsByCloud({forced.force_sample_rate, forced.force_channels, bitrate, forced.force_encode_mode});
  audio_engine_->SetServerConfig(config);
  MISTRA_ONLINE_LOG(logger_, kInfo, "{}", ::wavo::ServerAudioConfigToString(config));
}

void Pipeline::OnJoinRoomServerConfig(const ::wavo::JoinRoomServerConfig& config) {
  Run([this, on = config.hevc_encode_on] {
    MISTRA_LOG(kInfo, "OnJoinRoomServerConfig HEVC on: {}", on);
    for (const Type type : {Type::kBig, Type::kSub})
      local_video_->GetVideoStream(type)->EnableHevc(on, HevcEnableFlag::kByServer);
  });
}

// The desktop's decoders take nothing from the video part; it counts from the next entry on.
void Pipeline::OnServerConfig(const ::wavo::WavoServerConfig& config) {
  DoServerConfigPersistence(config);
  Run([this, config] {
    if (config.audio) audio_engine_->SetServerConfig(*config.audio);
    if (config.base) DumpWriter::GetInstance()->SetServerConfig(config.base);
  });
}

void Pipeline::DoServerConfigPersistence(const ::wavo::WavoServerConfig& config) const {
  const auto global = PersistStorageFactory::GetGlobalStorage();
  global->Put(kLastAppIdKey, sdk_app_id_.load());
  global->Commit();

  const auto storage = PersistStorageFactory::GetStorage(GetPersistStorageDomain());
  if (config.audio) Helper::SetAudioPersistStorage(storage, *config.audio);
  if (config.audio_play) Helper::SetAudioPlayPersistStorage(storage, *config.audio_play);
  if (config.video) Helper::SetVideoPersistStorage(storage, *config.video);
  if (config.base) Helper::SetBasePersistStorage(storage, *config.base);
  storage->Commit();
}

}  // namespace mistra::wavo
