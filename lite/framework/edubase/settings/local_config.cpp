#include "lite/framework/edubase/settings/local_config.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/settings/variant_codec.h"
#include "lite/framework/edubase/util/private_file.h"

std::atomic<unsigned long long> CLocalConfig::s_ConfigUserID = 0;

CLocalConfig::CLocalConfig(const QString& name, bool perUser, const QString& organisation, char mask) : mask_(mask) {
  QString file = name;
  if (perUser) {
    ZUZ_CHECK(s_ConfigUserID);
    file += QString::number(s_ConfigUserID);
  }
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  path_ = QDir::cleanPath(config + '/' + organisation + '/' + file + ".ini");
}

void CLocalConfig::setValue(const QString& key, const QVariant& value) const {
  BaseLib::BaseUtil::EnsurePrivateFile(path_);
  QSettings(path_, QSettings::IniFormat).setValue(normalStrToBase64Str(key), variantToStr(value));
}

void CLocalConfig::getValue(const QString& key, QVariant& out, const QVariant& fallback) const {
  const QSettings file(path_, QSettings::IniFormat);
  const QVariant stored = strToVariant(file.value(normalStrToBase64Str(key)).toString());
  out = stored.isValid() ? stored : fallback;
}

QString CLocalConfig::normalStrToBase64Str(const QString& text) const { return Encode(text.toUtf8()); }

QString CLocalConfig::base64StrToNormalStr(const QString& text) const {
  return QString::fromUtf8(Decode(text).constData());
}

QString CLocalConfig::variantToStr(const QVariant& value) const {
  return Encode(BaseLib::Base::SerializeVariant(value));
}

QVariant CLocalConfig::strToVariant(const QString& text) const {
  return BaseLib::Base::DeserializeVariant(Decode(text));
}

QByteArray CLocalConfig::Masked(QByteArray bytes) const {
  for (char& byte : bytes) byte ^= mask_;
  return bytes;
}

QString CLocalConfig::Encode(const QByteArray& bytes) const { return QString::fromLatin1(Masked(bytes).toBase64()); }

QByteArray CLocalConfig::Decode(const QString& text) const { return Masked(QByteArray::fromBase64(text.toLatin1())); }
