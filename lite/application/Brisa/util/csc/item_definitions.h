#pragma once

#include <QString>

// The numbered configuration items that the server delivers. Any thread.
namespace Zuz::CSC {

enum CSCItemType : int {
  CSCItem_Invalid = 0,
  CSCItem_JoinGroupNoticeFormat = 1000,
  CSCItem_RoomRoleFlowControl = 1001,
  CSCItem_TeacherInstallPackage = 1002,
  CSCItem_Environment = 1003,
  CSCItem_CommonPairSet = 1004,
  CSCItem_StudentPublicNotice = 1005,
  CSCItem_StudentInstallPackage = 1006,
  CSCItem_ErrorTips = 1007,
  CSCItem_PluginConfig = 1008,
  CSCItem_LiteInstallPackage = 1009,
};
enum CSCItemUsageLimit : int { CSCUsage_ForZuz = 0, CSCUsage_ForD12 = 1, CSCUsage_ForAll = 2 };
enum CSCValueType : int { CSCValue_Invalid = 0, CSCValue_String = 1, CSCValue_Buffer = 2 };

struct tagZuzCSCItemDef {
  CSCItemType m_itemType = CSCItem_Invalid;
  bool m_bFlag = false;  // Nothing consults it.
  QString m_strDesc;
  CSCValueType m_valueType = CSCValue_Invalid;
  CSCItemUsageLimit m_usageLimit = CSCUsage_ForZuz;
  bool m_bIgnoreTimestamp = false;
  bool m_bSyncAfterLogin = false;
};

bool IsRightUsage(bool bIsD12, CSCItemUsageLimit limit);

// These see only the items of that edition. A miss leaves `def` alone.
int GetDefinitionCount(bool bIsD12);
void GetDefinitionAt(int index, bool bIsD12, tagZuzCSCItemDef& def);
bool GetDefinition(CSCItemType type, bool bIsD12, tagZuzCSCItemDef& def);

uint32_t GetServerConfigId(CSCItemType configId, bool bIsD12);
CSCItemType GetClientConfigId(uint32_t dwConfigId, bool bIsD12);

}  // namespace Zuz::CSC
