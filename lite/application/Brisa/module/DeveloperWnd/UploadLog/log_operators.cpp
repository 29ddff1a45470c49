#include "lite/application/Brisa/module/DeveloperWnd/UploadLog/log_operators.h"

#include <QString>
#include <algorithm>

#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/csc/pair_keys.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/system/settings.h"

namespace Zuz::Logs {
namespace {

// A value shorter than this lists nobody.
constexpr int kShortestList = 2;

uint64_t IdOf(const QString& text) {
  bool ok = false;
  const uint64_t id = text.toULongLong(&ok, 10);
  return ok ? id : 0;
}

}  // namespace

std::vector<uint64_t> LogOperators() {
  std::vector<uint64_t> operators;
  for (const std::string& text : platform::system::SettingStrings("log_operators")) {
    if (const uint64_t id = IdOf(QString::fromStdString(text)); ZUZ_ASSERT(id != 0)) operators.push_back(id);
  }
  QString listed;
  if (!Zuz::CSC::GetCommonPairValue(Zuz::CSC::kStrKeyUploadLogToUinList, listed) || listed.size() < kShortestList)
    return operators;
  for (const QString& part : listed.split(',')) {
    if (const uint64_t id = IdOf(part); ZUZ_ASSERT(id != 0)) operators.push_back(id);
  }
  return operators;
}

bool IsLogOperator(uint64_t uin) {
  const std::vector<uint64_t> operators = LogOperators();
  return uin != 0 && std::ranges::find(operators, uin) != operators.end();
}

}  // namespace Zuz::Logs
