/*
 * Makes random UUIDs with QUuid; the process's own is made at its first request and then kept.
 */
#include "lite/framework/edubase/base/uuid.h"

#include <QUuid>

namespace BaseLib::Base {

QString GenerateUuidWithoutBar() { return QUuid::createUuid().toString(QUuid::Id128); }

QString GetStaticGuid() {
  static const QString guid = '{' + GenerateUuidWithoutBar() + '}';
  return guid;
}

}  // namespace BaseLib::Base
