/*
 * Passes the wrappers' requests on to the network layer, with or without a trace id, and can
 * record a teacher's operation after success.
 */
#include "lite/application/Brisa/protowraper/wrapper_support.h"

#include <google/protobuf/message.h>

#include "lite/application/Brisa/util/PB2Json/pb2json.h"
#include "lite/application/Brisa/util/report/operation_recorder.h"

namespace ZuzProto {

void Send(Controller* pCT, const char* cmd, const Message& request, const Reply& cb, SendOptions options) {
  Zuz::Net::SendCSRequest(pCT, cmd, &request, cb, false, options.noPrint, options.resends);
}

void Send(Controller* pCT, const char* cmd, const Message& request, const TracedReply& cb) {
  Zuz::Net::SendCSRequestWithTraceidCallback(pCT, cmd, &request, cb);
}

void SendRecorded(ClassController* pCT, const char* cmd, const Message& request, const TracedReply& cb) {
  // Converted now, because the reply arrives when the caller's request may be gone.
  const std::string json = PB2Json::ToJsonText(request);
  Send(pCT, cmd, request,
       [controller = QPointer(pCT), cb, json](int code, const std::string& name, const std::string& traceId,
                                              const std::string& body) {
         // The callback runs first and may destroy the controller; the QPointer then turns null
         // and nothing is recorded.
         if (cb) cb(code, name, traceId, body);
         // Code 0 means acceptance.
         if (code == 0 && controller)
           Zuz::Server::TeacherOperationRecorderServer::RecordOperation(controller, name, json);
       });
}

}  // namespace ZuzProto
