#include "lite/application/Brisa/util/csc/item_definitions.h"

#include "lite/framework/edubase/edudebug/check.h"

namespace Zuz::CSC {
namespace {

constexpr uint32_t kD12IdOffset = 10000;

const tagZuzCSCItemDef CSCItemDefinitons[] = {
    {CSCItem_JoinGroupNoticeFormat, true, "一键加群公告格式", CSCValue_String, CSCUsage_ForZuz, false, false},
    {CSCItem_RoomRoleFlowControl, true, "房间角色和对应流控配置", CSCValue_Buffer, CSCUsage_ForAll, false, true},
    {CSCItem_TeacherInstallPackage, false, "老师安装包配置", CSCValue_Buffer, CSCUsage_ForAll, false, false},
    {CSCItem_StudentInstallPackage, false, "学生安装包配置", CSCValue_Buffer, CSCUsage_ForAll, false, false},
    {CSCItem_Environment, true, "CSC环境信息", CSCValue_String, CSCUsage_ForAll, true, true},
    {CSCItem_CommonPairSet, true, "通用配置对集合", CSCValue_Buffer, CSCUsage_ForAll, false, true},
    {CSCItem_StudentPublicNotice, true, "学生通用公告信息", CSCValue_Buffer, CSCUsage_ForZuz, false, false},
    {CSCItem_ErrorTips, true, "错误提示信息", CSCValue_Buffer, CSCUsage_ForAll, false, true},
    {CSCItem_PluginConfig, true, "插件配置信息", CSCValue_Buffer, CSCUsage_ForAll, false, false},
    {CSCItem_LiteInstallPackage, false, "课堂Vantor安装包配置", CSCValue_Buffer, CSCUsage_ForZuz, false, false},
};

}  // namespace

bool IsRightUsage(bool bIsD12, CSCItemUsageLimit limit) {
  return limit == CSCUsage_ForAll || limit == (bIsD12 ? CSCUsage_ForD12 : CSCUsage_ForZuz);
}

int GetDefinitionCount(bool bIsD12) {
  return static_cast<int>(std::ranges::count_if(
      CSCItemDefinitons, [=](const auto& row) { return IsRightUsage(bIsD12, row.m_usageLimit); }));
}

void GetDefinitionAt(int index, bool bIsD12, tagZuzCSCItemDef& def) {
  int position = 0;
  for (const auto& row : CSCItemDefinitons) {
    if (IsRightUsage(bIsD12, row.m_usageLimit) && position++ == index) def = row;
  }
}

bool GetDefinition(CSCItemType type, bool bIsD12, tagZuzCSCItemDef& def) {
  const auto* row = std::ranges::find(CSCItemDefinitons, type, &tagZuzCSCItemDef::m_itemType);
  if (row == std::end(CSCItemDefinitons) || !IsRightUsage(bIsD12, row->m_usageLimit)) return false;
  def = *row;
  return true;
}

uint32_t GetServerConfigId(CSCItemType configId, bool bIsD12) {
  ZUZ_REQUIRE(configId != CSCItem_Invalid, 0);
  return configId + (bIsD12 ? kD12IdOffset : 0);
}

CSCItemType GetClientConfigId(uint32_t dwConfigId, bool bIsD12) {
  ZUZ_REQUIRE(dwConfigId != CSCItem_Invalid, CSCItem_Invalid);
  return static_cast<CSCItemType>(dwConfigId - (bIsD12 ? kD12IdOffset : 0));
}

}  // namespace Zuz::CSC
