#include "lite/application/Brisa/util/proto_def/proto_def.h"

#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/proto_def/records.h"

namespace Zuz::ProtoDef {
namespace {

Table BuildTable() {
  Table table;
  for (const auto family : {NumberedCommands, NamedCommands, Pushes}) {
    for (const CZuzProtoDef& record : family()) table.emplace(record.cmd, record);
  }
  return table;
}

// Never destroyed: worker threads may still convert a reply while the process exits.
Table& TheTable() {
  static Table& kMapProtoDef = *new Table(BuildTable());
  return kMapProtoDef;
}

}  // namespace

bool GetProtoDef(const char* name, CZuzProtoDef& def) {
  const auto found = TheTable().find(name);
  if (found == TheTable().end()) return false;
  def = found->second;
  return true;
}

void DynamicRegistePBToMap() {
  if (Core::IsAppForZuz()) UseGeneralEditionPushBodies(TheTable());
}

}  // namespace Zuz::ProtoDef
