#pragma once

#include <QPair>
#include <QString>
#include <string>
#include <vector>

#include "lite/application/WavoWarper/api/video_room_callback.h"

// The role configuration that an SDK of the older kind asks for: named roles, each the compact JSON of its audio,
// video and network parameters. It comes from the server's configuration item, else from the one built into the
// client. Read once, then kept for the controller's life. Main thread.
class CAVHalvexEngineInit {
 public:
  // Fills `configs` and sets the scene; false without them. The class flags do not change what is given.
  bool InitHalvexEngine(StringPairVector* configs, IVideoRoomControllerCallBack::HalvexSence* sence, bool isD12Class,
                        bool isTeacherOrMgr, bool isNewCloudType);
  // Replaces the roles with those of a JSON object. Anything else leaves them as they are.
  void ParseAVHalvexConfig(const std::string& sConfig);
  // The role names, sorted.
  std::vector<std::string> GetRoleList() const;

  // (role name, its parameters on one line), the roles whose name holds "|default|" first.
  const std::vector<QPair<QString, QString>>& Roles() const { return m_halvexConfig; }

 private:
  std::vector<QPair<QString, QString>> m_halvexConfig;
};
