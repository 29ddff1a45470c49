#pragma once

#include <QStringList>
#include <functional>
#include <set>

class CCoreControllerBase;

// Any thread.
class CZipMgr {
 public:
  // An archive that is empty, or has an entry that would leave the folder, is refused.
  bool unZip(const QString& archive, const QString& folder);
  // Packs one file, or a folder without its hidden entries and without the excluded files.
  bool zip(const QString& source, const QString& archive, const std::set<QString>& excluded);
  // Packs the files flat.
  bool zip(const QStringList& files, const QString& archive);

  // Appends all that lies below the folder: folders first, by name, each before its contents.
  bool searchFile(const QString& folder, QStringList& paths);
  void formatPath(QString& folder);
};

namespace Zuz::Misc {

// Extracts on a pool thread. The callback gets 0 or -1 on the main thread, unless the controller is gone by then.
void ExtractZipFile(const QString& archive, const QString& folder, bool unused, CCoreControllerBase* controller,
                    std::function<void(int)> callback);
bool ZipFolderToFile(const QString& folder, const QString& archive, const std::set<QString>& excluded);
inline bool IsLastTimeExtractZipFileNotFind7Zip() { return false; }

}  // namespace Zuz::Misc
