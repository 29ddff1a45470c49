#pragma once

#include "lite/application/WavoWarper/data_center.h"

// How the server is to mix the room's streams into one. Its texts point into the data centre.
class MixLayout {
 public:
  // Notes in the data centre which remote users are in other rooms. `skippedUserId` is not mixed as a remote user.
  MixLayout(CDataCenter& data, const std::string& skippedUserId);
  MixLayout(const MixLayout&) = delete;

  const mistra::WavoTranscodingConfig& Config() const { return m_config; }

  // The place of a remote picture in the manual layout, counted from 1.
  static mistra::RECT getMixVideoPos(int position);

 private:
  void setPresetLayoutConfig();
  void SetManualLayout(const std::string& skippedUserId);
  void SetManualCanvas();
  void AddRemoteUser(RemoteUserInfo& user);
  // The input lies above all earlier ones.
  mistra::WavoMixUser& Add(const char* userId, mistra::WavoVideoStreamType type = mistra::WavoVideoStreamTypeBig);
  mistra::RECT Canvas() const { return {0, 0, int(m_config.videoWidth), int(m_config.videoHeight)}; }
  bool IsAudioOnlyScene() const;

  CDataCenter& m_data;
  mistra::WavoTranscodingConfig m_config;
  std::vector<mistra::WavoMixUser> m_inputs;
  int m_nextTile = 1;
};
