/*
 * Stores uploaded files in memory and serves them back by path. A client first gets a signature,
 * through either of two commands or the site's "/cgi-bin/getSignature", and sends it in the
 * "authorization" header of each POST to "/files/v2/". An upload is one "upload" request, or an
 * "upload_slice_init", then slices, then "upload_slice_finish". Both ways end in Store, which uses
 * up the signature and files the contents where later requests find them.
 */
#include "tests/service/delivery/object_storage.h"

#include "lite/application/eduproto/proto/Cmd0x1000.pb.h"
#include "lite/application/eduproto/proto/GetPindleSignatureV2Req.pb.h"
#include "tests/service/accounts/site_reply.h"
#include "tests/service/core/text.h"
#include "tests/service/messaging/commands.h"
#include "tests/service/messaging/logins.h"

namespace service {
namespace {

namespace logs = quillon::im::cs::cmd0x1000;
namespace speech = com::quillon::proto;

constexpr uint32_t kSignatureSubCommand = 2;
constexpr int kRefused = -1;

Response Answer(int code, const char* message, Json::Value data = {}) {
  Json::Value reply;
  reply["code"] = code;
  reply["message"] = message;
  reply["data"] = std::move(data);
  return Response::Json(reply);
}

// Empty or non-numeric text gives 0, so a slice without an offset counts as starting at the
// beginning.
size_t NumberIn(const FormPart& part) { return std::strtoull(part.contents.c_str(), nullptr, 10); }

}  // namespace

ObjectStorage::ObjectStorage(LocalService& service) {
  auto& commands = service.Use<Commands>();
  commands.HandleMessage<logs::ReqBody>("0x1000", [this](uint64_t, const logs::ReqBody& request) {
    logs::RspBody reply;
    reply.set_uint32_sub_cmd(request.uint32_sub_cmd());
    // Other sub-commands get a reply that only echoes their number.
    if (request.uint32_sub_cmd() == kSignatureSubCommand)
      reply.mutable_msg_subcmd0x2_rsp_pindle_sig()->set_str_signature(NewSignature());
    return reply;
  });
  commands.HandleMessage<speech::GetPindleSignatureV2Req>("GetSignatureV2", [this](uint64_t, const auto&) {
    speech::GetPindleSignatureV2Rsp reply;
    reply.set_signature(NewSignature());
    return reply;
  });
  service.http().Route("*", "/cgi-bin/getSignature", [this, &logins = service.Use<Logins>()](const Request& request) {
    if (!logins.Identify(request)) return SiteLoginExpired();
    Json::Value result;
    result["sign"] = NewSignature();
    return SiteResult(result);
  });
  service.http().Route("*", "/files/v2/*", [this](const Request& request) {
    // Every method other than POST reads the object.
    if (request.method == "POST") return Upload(request);
    const auto object = objects.find(PercentDecoded(request.path));
    return object == objects.end() ? Response::Status(404)
                                   : Response::Content("application/octet-stream", object->second);
  });
}

// The insertion returns the place of the element in the set, so the signature handed out is the
// one remembered.
std::string ObjectStorage::NewSignature() { return *signatures_.insert(RandomHex(16)).first; }

Response ObjectStorage::Upload(const Request& request) {
  // The signature is only looked up here, not used up, since all requests of a sliced upload carry
  // the same one.
  if (!signatures_.contains(request.Header("authorization"))) return Response::Status(403);
  auto parts = request.FormParts();
  const std::string& operation = parts["op"].contents;
  if (operation == "upload") return Store(request, std::move(parts["filecontent"].contents));
  if (operation == "upload_slice_init") {
    Json::Value data;
    // The new session starts with the announced size and no bytes; the trailing first->first is
    // its key, the name that the client sends with later requests.
    data["session"] = sessions_.emplace(RandomHex(8), Session{NumberIn(parts["filesize"]), {}}).first->first;
    return Answer(0, "SUCCESS", data);
  }

  const auto session = sessions_.find(parts["session"].contents);
  if (session == sessions_.end()) return Answer(kRefused, "no such session");
  std::string& received = session->second.received;
  if (operation == "upload_slice_data") {
    // A slice may come again.
    const size_t offset = NumberIn(parts["offset"]);
    // Slices have to join up. With 10 bytes received, offset 12 would leave a gap and is refused,
    // while offset 4 keeps the first 4 bytes and replaces the rest. Whatever followed a repeated
    // slice must therefore be sent again.
    if (offset > received.size()) return Answer(kRefused, "a slice is missing");
    received.replace(offset, received.npos, parts["filecontent"].contents);
    return Answer(0, "SUCCESS");
  }
  // Unknown operations end here too. The session survives a refusal, so a client that finished too
  // early can send the remaining slices and finish again.
  if (operation != "upload_slice_finish" || received.size() != session->second.size)
    return Answer(kRefused, "the upload is not whole");
  // Extracting the node removes the session, so the same upload can't be finished twice.
  return Store(request, std::move(sessions_.extract(session).mapped().received));
}

Response ObjectStorage::Store(const Request& request, std::string contents) {
  // Dropped only once an object is really stored, so refused attempts leave the signature usable.
  signatures_.erase(request.Header("authorization"));
  objects[PercentDecoded(request.path)] = std::move(contents);
  Json::Value data;
  // The address keeps the path as it was sent, while the key above is decoded. A download decodes
  // its path in the same way and so finds the object.
  data["access_url"] = data["source_url"] = "https://" + request.host + request.path;
  return Answer(0, "SUCCESS", data);
}

}  // namespace service
