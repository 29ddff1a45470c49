/*
 * Finds which of a fixed table of music players are installed and lets the user pick one from a
 * menu at the cursor. Each player's registry key leads to a program path, and the player counts as
 * installed when a file exists there. Showing the menu keeps the callback and returns; a later
 * click finds the player by its entry's object name, reads the path from the registry again and
 * hands it over. With no player found, the callback gets an empty text at once and no menu is
 * made.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/micandspeaker/audio_player_helper.h"

#include <QCursor>

#include "lite/application/Brisa/util/misc/files.h"
#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/windows_only.h"

namespace Zuz::AudioPlayerHelper {
namespace {

constexpr char kUninstallKey[] =
    R"(HKEY_LOCAL_MACHINE\SOFTWARE\WOW6432Node\Microsoft\Windows\CurrentVersion\Uninstall\)";
constexpr char kIconValue[] = "DisplayIcon";

// In menu order.
const std::vector<PlayerRegistryPathInfo>& mapPlayerRegistryInfo() {
  // Built on the first call and shared from then on. playerName is the lookup key and must stay
  // unique, because the path search stops at the first match.
  static const std::vector<PlayerRegistryPathInfo> players = {
      {"KwMusic", QString(kUninstallKey) + "KwMusic7\\", QString("酷我音乐")},
      {"KuGou", QString(kUninstallKey) + "酷狗音乐\\", QString("酷狗音乐")},
      {"cloudmusic", QString(kUninstallKey) + "网易云音乐", QString("网易云音乐")},
      {"ZoqMusic", QString(kUninstallKey) + "ZoqMusic", QString("Zoq音乐")},
  };
  return players;
}

}  // namespace

void CAudioPlayerSelectMenu::ShowAudioPlayerSelectMenu(Callback callback) {
  if (!ZUZ_CHECK_AS(RequireCheck, callback.IsCallable(), "callback")) return;
  if (!CreateAudioPlayerSelectMenu()) return callback(QString());
  m_callback = std::move(callback);
  m_pMenu->popup(QCursor::pos());
  // popup() returns without waiting for a choice, and a click needs the event loop, so connecting
  // after it still comes before any entry can be triggered.
  ZUZ_CHECK_AS(FaultCheck, connect(m_pMenu, &QMenu::triggered, this, &CAudioPlayerSelectMenu::OnMenuItemClicked),
               "connection");
}

bool CAudioPlayerSelectMenu::CreateAudioPlayerSelectMenu() {
  const std::vector<PlayerRegistryPathInfo> installed = GetInstalledPlayerInfo();
  if (installed.empty()) {
    ZUZ_ERROR("用户电脑没音乐播放器");
    return false;
  }
  m_pMenu = Zuz::UIUtil::ZuzWidget::CreateZuzMenu(nullptr, true);
  for (const PlayerRegistryPathInfo& player : installed) AddMenuItem(m_pMenu, player.playerName, player.menuText);
  return true;
}

void CAudioPlayerSelectMenu::AddMenuItem(QMenu* pMenu, const QString& name, const QString& text) {
  ZUZ_REQUIRE(pMenu);
  auto* action = new QAction(text, pMenu);
  // The click handler receives only the action, and this name is how it gets back to the table
  // row. The visible text cannot serve, since it may differ from playerName.
  action->setObjectName(name);
  pMenu->addAction(action);
}

void CAudioPlayerSelectMenu::OnMenuItemClicked(QAction* action) {
  if (!ZUZ_CHECK_AS(RequireCheck, m_callback.IsCallable() && action, "m_callback && action")) return;
  m_callback(GetPlayerInstallFullPath(action->objectName()));
}

std::vector<PlayerRegistryPathInfo> CAudioPlayerSelectMenu::GetInstalledPlayerInfo() {
  std::vector<PlayerRegistryPathInfo> installed;
  for (const PlayerRegistryPathInfo& player : mapPlayerRegistryInfo()) {
    if (Zuz::Misc::IsFileExist(GetPlayerInstallFullPath(player.playerName))) installed.push_back(player);
  }
  return installed;
}

QString CAudioPlayerSelectMenu::GetPlayerInstallFullPath(QString playerName) {
  QString key;
  for (const PlayerRegistryPathInfo& player : mapPlayerRegistryInfo()) {
    if (player.playerName == playerName) {
      key = player.registryPath;
      break;
    }
  }
  const QString path = BaseLib::PlatformUtil::QueryWinRegeditValue(key, kIconValue);
  ZUZ_ERROR("GetPlayerInstallFullPath:[registryPath={},key={},installpath={}]", key, kIconValue, path);
  return path;
}

}  // namespace Zuz::AudioPlayerHelper
