#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <vector>

#include "lite/framework/edubase/base/function.h"

// The music players that the system registry lists as installed, offered in a menu for sharing their sound. Where the
// system keeps no registry no player is found. Main thread.
namespace Zuz::AudioPlayerHelper {

struct PlayerRegistryPathInfo {
  QString playerName;  // Also the object name of its menu entry.
  QString registryPath;
  QString menuText;
};

class CAudioPlayerSelectMenu : public QObject {
  Q_OBJECT

 public:
  using Callback = CZuzFunction<void(const QString&)>;

  CAudioPlayerSelectMenu() = default;

  // Shows the installed players at the cursor; the choice's program path goes to `callback`, or an empty text at
  // once when there is none. The latest callback gets the choice of every menu still open.
  void ShowAudioPlayerSelectMenu(Callback callback);

  static std::vector<PlayerRegistryPathInfo> GetInstalledPlayerInfo();
  // Empty when the player is unknown or not installed.
  static QString GetPlayerInstallFullPath(QString playerName);

 private:
  bool CreateAudioPlayerSelectMenu();
  static void AddMenuItem(QMenu* pMenu, const QString& name, const QString& text);
  void OnMenuItemClicked(QAction* action);

  Callback m_callback;
  QPointer<QMenu> m_pMenu;  // Deletes itself when it closes.
};

}  // namespace Zuz::AudioPlayerHelper
