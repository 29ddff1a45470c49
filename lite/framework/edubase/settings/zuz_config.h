#pragma once

#include <QVariant>
#include <memory>

namespace BaseLib::Base {
class SettingsFile;
}

// A light accessor of one settings file, which is opened once per process. Keys and values are stored scrambled, which
// keeps them from a casual look and is no protection for secrets. Any thread, each with its own accessor.
class ZuzConfig {
 public:
  // The empty path names a store in memory.
  explicit ZuzConfig(const QString& path) : path_(path) {}

  void init();

  void SetVariantValue(const QString& key, QVariant&& value, bool syncNow);
  // Whether the key is present. `out` stays as it is if not, and becomes invalid if the value cannot be decoded.
  bool GetVariantValue(const QString& key, QVariant& out, const QVariant& unused = {});

  // False, and `fallback`, if the key is absent or its value does not convert.
  template <class T>
  bool GetValue(const QString& key, T& out, const T& fallback) {
    QVariant stored;
    const bool found = GetVariantValue(key, stored) && stored.canConvert<T>();
    out = found ? stored.value<T>() : fallback;
    return found;
  }

  // Both write the file out at once.
  void Remove(const QString& key);
  void Sync();

  static std::shared_ptr<BaseLib::Base::SettingsFile> GetShareSetting(const QString& path);
  // Writes every open file out: on the sub-thread if `posted`, else before it returns.
  static bool SyncConfig(bool posted);

 private:
  BaseLib::Base::SettingsFile& File();

  QString path_;
  std::shared_ptr<BaseLib::Base::SettingsFile> file_;
};
