/*
 * Reads signed and unsigned integers of 32 and 64 bits from JSON numbers or decimal text, and
 * reports and refuses any other value.
 */
#include <QByteArray>

#include "lite/application/Brisa/util/PB2Json/pb2json.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/trace.h"

namespace PB2Json {
namespace {

constexpr char kNarrowForms[] = "int, uint or string";
constexpr char kWideForms[] = "int64, int, uint or string";

// Goes through QByteArray because its toInt and the like give 0 for bad text, where std::stoi
// would throw.
QByteArray Text(const Json::Value& json) { return QByteArray::fromStdString(json.asString()); }

// Returns false so that a getter can report and fail in one statement.
bool Refuse(const char* getter, const Json::Value& json, const char* forms) {
  ZUZ_ERROR("{}: Json value({}) should be {} type", getter, GetJsonOutputString(json), forms);
  ZUZ_REPORT(AssertCheck, fmt::format(R"(!"Json value should be {} type")", forms).c_str());
  return false;
}

}  // namespace

// The accessors of a JSON value throw when the number does not fit, so each is guarded by its own test.

bool GetIntFromJsonValue(const Json::Value& json, int32_t& value) {
  // isInt looks at the value and not only at the type: 5.0 is taken, 3000000000 is refused.
  if (!json.isInt() && !json.isString()) return Refuse(__func__, json, kNarrowForms);
  value = json.isString() ? Text(json).toInt() : json.asInt();
  return true;
}

bool GetDWordFromJsonValue(const Json::Value& json, uint32_t& value) {
  // The number -1 is refused here, while the text "-1" is taken and reads as 0.
  if (!json.isUInt() && !json.isString()) return Refuse(__func__, json, kNarrowForms);
  value = json.isString() ? Text(json).toUInt() : json.asUInt();
  return true;
}

bool GetInt64FromJsonValue(const Json::Value& json, int64_t& value) {
  if (!json.isInt64() && !json.isString()) return Refuse(__func__, json, kWideForms);
  value = json.isString() ? Text(json).toLongLong() : json.asInt64();
  return true;
}

bool GetUint64FromJsonValue(const Json::Value& json, uint64_t& value) {
  if (!json.isInt64() && !json.isString()) return Refuse(__func__, json, kWideForms);
  value = json.isString() ? Text(json).toULongLong() : static_cast<uint64_t>(json.asInt64());
  return true;
}

}  // namespace PB2Json
