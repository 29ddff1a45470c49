/*
 * Takes over command "0x1000": sub-command 1 is turned into one push for each receiver it lists,
 * and other sub-commands pass to the handler registered earlier.
 */
#include "tests/service/delivery/log_relay.h"

#include "lite/application/eduproto/proto/Cmd0x1000.pb.h"
#include "tests/service/delivery/object_storage.h"
#include "tests/service/messaging/commands.h"

namespace service {
namespace {

namespace relay = quillon::im::cs::cmd0x1000;

constexpr uint32_t kRelaySubCommand = 1;

}  // namespace

LogRelay::LogRelay(LocalService& service) {
  // Has to come before HandlerOf below, because the storage's constructor registers the handler
  // that `others` picks up.
  service.Use<ObjectStorage>();
  auto& commands = service.Use<Commands>();
  commands.Handle("0x1000", [&commands, others = commands.HandlerOf("0x1000")](const Call& call) {
    relay::ReqBody request;
    // Partial parsing lets a body through even if required fields are unset; only bytes that can't
    // be decoded are refused.
    if (!request.ParsePartialFromString(call.body)) return Reply{codec::QAPP_EC_PARAMS_INVALID, "malformed body"};
    if (request.uint32_sub_cmd() != kRelaySubCommand)
      return others ? others(call) : Reply{codec::QAPP_EC_PARAMS_INVALID, "no such sub-command"};

    const relay::SubCmd0x1ReqSSOPush& sent = request.msg_subcmd0x1_req_sso_push();
    relay::SSOPush_0x210_1001 push;
    push.set_uint64_from_uin(call.uin);
    push.set_uint32_sub_cmd(sent.uint32_sub_cmd());
    push.set_bytes_push_data(sent.bytes_push_data());
    const std::string body = push.SerializeAsString();
    // A receiver listed twice gets the push twice, and an empty list still gets a successful
    // reply.
    for (const uint64_t receiver : sent.rpt_uint64_uin()) commands.Send(receiver, {.command = "0x1000", .body = body});

    relay::RspBody reply;
    reply.set_uint32_sub_cmd(kRelaySubCommand);
    return Reply::Of(reply);
  });
}

}  // namespace service
