/*
 * Loads the named role parameters on the first request and hands them out as name and value pairs.
 * InitHalvexEngine tries the server's item first and the built-in resource second, both through
 * ParseAVHalvexConfig, which fills the one list that all methods share. Once that list holds a
 * role, later calls only copy from it.
 */
#include "lite/application/Brisa/module/core/VideoRoom/AVHalvexEngineInit/halvex_engine_init.h"

#include <QFile>
#include <algorithm>

#include "lite/application/Brisa/util/csc/item_sync.h"
#include "lite/application/Brisa/util/debug/debug_util.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/base/json.h"

namespace {

constexpr char kBuiltInConfig[] = ":/res/ZuzData/av_halvex_config.json";
// A developer logged in under this account tries the built-in roles instead of the server's.
constexpr char kDeveloperAccount[] = "halvex-developer";
constexpr char kDefaultMark[] = "|default|";

}  // namespace

bool CAVHalvexEngineInit::InitHalvexEngine(StringPairVector* configs, IVideoRoomControllerCallBack::HalvexSence* sence,
                                           bool /*isD12Class*/, bool /*isTeacherOrMgr*/, bool /*isNewCloudType*/) {
  if (!ZUZ_CHECK_AS(AssertCheck, configs && sence, "configs && sence")) return false;
  *sence = IVideoRoomControllerCallBack::HalvexSence_Live;

  if (m_halvexConfig.empty() && Zuz::Debug::GetCurrentComputerUserNameForDebug() != kDeveloperAccount) {
    std::string served;
    if (Zuz::CSC::GetBuffer(Zuz::CSC::CSCItem_RoomRoleFlowControl, 0, served) && !served.empty()) {
      ParseAVHalvexConfig(served);
    }
  }
  // Also reached when the server's text was malformed or an object without members, since neither
  // leaves a role behind.
  if (m_halvexConfig.empty()) {
    QFile file(kBuiltInConfig);
    ZUZ_CHECK_AS(AssertCheck, file.open(QIODevice::ReadOnly), "file.open(QIODevice::ReadOnly)");
    ParseAVHalvexConfig(file.readAll().toStdString());
  }

  // The record holds a fixed number of pairs: roles beyond it are not given.
  configs->count = 0;
  // The list has the default roles in front, so a full record drops other roles before them.
  for (const auto& [name, parameters] : m_halvexConfig) {
    if (!configs->Append(name, parameters)) break;
  }
  return true;
}

void CAVHalvexEngineInit::ParseAVHalvexConfig(const std::string& sConfig) {
  if (sConfig.empty()) return ZUZ_REPORT(AssertCheck, "!sConfig.empty()");
  ZUZ_LOG("HalvexEngine", "halvexConfig is:{}", QString::fromStdString(sConfig));
  const auto root = platform::ParseJson(sConfig);
  if (!root || !root->isObject()) return ZUZ_REPORT(AssertCheck, "root.isObject()");

  // Cleared only once the text has proved to be an object, so a bad text costs no roles.
  m_halvexConfig.clear();
  // Member names come in ascending byte order; a default role is put in front of those found before it.
  for (const std::string& name : root->getMemberNames()) {
    QPair<QString, QString> role{QString::fromStdString(name),
                                 QString::fromStdString(platform::WriteJson((*root)[name]) + '\n')};
    if (name.find(kDefaultMark) != std::string::npos) {
      // Inserting at the front reverses the defaults among themselves: "a|default|", "b",
      // "c|default|" ends up as "c|default|", "a|default|", "b".
      m_halvexConfig.insert(m_halvexConfig.begin(), std::move(role));
    } else {
      m_halvexConfig.push_back(std::move(role));
    }
  }
}

std::vector<std::string> CAVHalvexEngineInit::GetRoleList() const {
  if (!ZUZ_CHECK_AS(AssertCheck, !m_halvexConfig.empty(), "m_halvexConfig.size() > 0")) return {};
  std::vector<std::string> names;
  for (const auto& role : m_halvexConfig) names.push_back(role.first.toStdString());
  // Sorts the copied names; m_halvexConfig keeps its own order, on which InitHalvexEngine relies.
  std::sort(names.begin(), names.end());
  return names;
}
