#pragma once

#include <QString>

// Which servers and application ids are in force. Main thread.
namespace Zuz::Core {

enum TestEvnType : int {
  TET_NormalEvn = 0,
  TET_TestEvn_TestSSOEvn = 1,
  TET_TestEvn_NormalSSOEvn = 2,
  TET_UatEvn_NormalSSOEvn = 3,
};

TestEvnType GetTestEvnType();
bool GetIsForceUseEnterRoomAuthInterface();
int GetBizAVEvnAppid();
qint64 Ver_GetSsoAppid();
int Ver_GetParloAppid();
// The key of the setting that overrides that id in the present environment.
QString ParloAppidSettingKey();
// Empty for the main channel.
QString GetChannelName();

namespace FrameworkPrivite {
void SetTestEvn(TestEvnType type);
// Refused once a user is logged in.
void SetTestEvnParloAppid(int appid);
void SetForceUseEnterRoomAuthInterace(bool force);
}  // namespace FrameworkPrivite

}  // namespace Zuz::Core
