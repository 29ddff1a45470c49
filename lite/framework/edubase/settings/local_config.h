#pragma once

#include <QString>
#include <QVariant>
#include <atomic>

// Variants in an INI file, with keys and values masked by one byte and written as Base64. The file is opened anew for
// each read and write.
class CLocalConfig {
 public:
  // $XDG_CONFIG_HOME/<organisation>/<name>.ini; a per-user name ends with the user's id.
  CLocalConfig(const QString& name, bool perUser, const QString& organisation, char mask);
  CLocalConfig(const QString& path, char mask) : path_(path), mask_(mask) {}

  static void SetUserID(unsigned long long id) { s_ConfigUserID = id; }

  void setValue(const QString& key, const QVariant& value) const;
  void getValue(const QString& key, QVariant& out, const QVariant& fallback = {}) const;

  QString normalStrToBase64Str(const QString& text) const;
  QString base64StrToNormalStr(const QString& text) const;
  QString variantToStr(const QVariant& value) const;
  // Invalid if the text cannot be decoded.
  QVariant strToVariant(const QString& text) const;

 private:
  QByteArray Masked(QByteArray bytes) const;
  QString Encode(const QByteArray& bytes) const;
  QByteArray Decode(const QString& text) const;

  static std::atomic<unsigned long long> s_ConfigUserID;
  QString path_;
  char mask_;
};
