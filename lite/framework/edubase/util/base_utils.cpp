#include "lite/framework/edubase/util/base_utils.h"

#include <QFile>
#include <atomic>

#include "lite/framework/edubase/base/window_counter.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/settings/local_config.h"

namespace BaseLib::BaseUtil {
namespace {

std::atomic<unsigned long long> g_selfTinyId = 0;

QString Utf16UpToZero(const QByteArray& bytes) {
  const QString text(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
  return text.left(text.indexOf(QChar::Null));
}

}  // namespace

bool IsBizFrequencyReachIn2Sec(BizFrequencyType type, unsigned limit) {
  static auto& calls = *new Base::WindowCounter<BizFrequencyType>(std::chrono::seconds(2));
  return calls.Count(type) >= limit;
}

bool ReadTextFile(const QString& path, QString& text, bool asUtf8) {
  QFile file(path);
  if (!file.open(QFile::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  text = asUtf8 ? QString::fromUtf8(bytes.constData()) : Utf16UpToZero(bytes);
  return true;
}

bool WriteTextFile(const QString& path, const QString& text) {
  QFile file(path);
  const QByteArray bytes = text.toUtf8();
  return file.open(QFile::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

void SetSelfTinyID(unsigned long long id) {
  g_selfTinyId = id;
  CLocalConfig::SetUserID(id);
}

unsigned long long GetSelfTinyID() { return g_selfTinyId; }

bool StdString_StartWith(const std::string& text, const char* prefix) {
  return ZUZ_CHECK_AS(FaultCheck, prefix && *prefix, "0") && text.starts_with(prefix);
}

void DumpTopCpuUsageProgress(QObject* /*receiver*/, int /*count*/, const CpuUsageCallback& /*callback*/) {
  ZUZ_FAULT();
}

}  // namespace BaseLib::BaseUtil
