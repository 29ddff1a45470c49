#pragma once

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/protowraper/wrapper_types.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace quillon::im::cs {}

// What the wrappers are written with.
namespace ZuzProto {

namespace cs = quillon::im::cs;
using google::protobuf::Message;

struct SendOptions {
  bool noPrint = false;
  int resends = 0;
};

void Send(Controller* pCT, const char* cmd, const Message& request, const Reply& cb, SendOptions options = {});
void Send(Controller* pCT, const char* cmd, const Message& request, const TracedReply& cb);
// Also records the request as a teacher's operation, once the server has accepted it.
void SendRecorded(ClassController* pCT, const char* cmd, const Message& request, const TracedReply& cb);

inline std::string TermText(const ClassController* pCT) { return std::to_string(pCT->GetTermID()); }
inline CZuzContext::ContextExtInfo& ClassInfo(const Controller* pCT) {
  return pCT->GetZuzContext()->GetMiutableContextExtInfoStruct();
}

}  // namespace ZuzProto
