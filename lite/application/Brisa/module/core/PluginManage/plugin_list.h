#pragma once

#include <QString>
#include <optional>
#include <vector>

// One entry of the service's plugin list.
struct ListedPlugin {
  // These two end in "/".
  static QString RootFolder(const QString& name, bool shared = true);
  QString Folder() const { return RootFolder(name) + QString::number(version) + '/'; }
  QString Archive() const { return Folder() + name + ".zip"; }
  // The common setting that holds the version installed last.
  QString VersionKey() const { return name + "PluginDownloadUrl"; }

  QString name;  // A single path component.
  QString url;
  QString md5;  // Empty if the list gives none.
  int version = 0;
  bool autoDownload = false;
};

// Nothing for a reply that reports a failure or is malformed.
std::optional<std::vector<ListedPlugin>> ParsePluginList(const QString& reply, bool forTeacher);
