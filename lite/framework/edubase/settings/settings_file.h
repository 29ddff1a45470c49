#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>

namespace BaseLib::Base {

// One open INI file of texts, readable by its owner only. Changes are written in a later turn of the main thread's
// event loop, or by Sync. Any thread.
class SettingsFile {
 public:
  // An empty path gives a store that lives in memory.
  explicit SettingsFile(const QString& path);
  ~SettingsFile();

  std::optional<QString> Get(const QString& key);
  void Set(const QString& key, const QString& text);
  void Remove(const QString& key);
  void Sync();

 private:
  class Ini;

  std::mutex mutex_;
  std::unique_ptr<Ini> ini_;
  QHash<QString, QString> memory_;
};

}  // namespace BaseLib::Base
