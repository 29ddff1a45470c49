/*
 * Answers the lite client's requests for common pairs over HTTP and for numbered items over the
 * message channel, and acknowledges its usage reports. The constructor registers the handlers;
 * they read the containers that SetItem and SetPair fill, so a value set later shows in the next
 * answer. The client sends back the update time it holds for an item, and the answer brings data
 * only if the stored time differs.
 */
#include "tests/service/requests/configuration.h"

#include "lite/application/eduproto/proto/Cmd0x415.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x508.pb.h"
#include "tests/service/messaging/commands.h"

namespace service {

namespace config = quillon::im::cs::cmd0x6ff::subcmd0x508;
namespace report = quillon::im::cs::cmd0x415;

Configuration::Configuration(LocalService& service) : service_(service) {
  service.http().Route("*", "/cgi-bin/pczuz_qt*_commoncsc", [this](const Request&) {
    Json::Value reply;
    reply["retcode"] = 0;
    reply["result"]["commonpairset"] = pairs_;
    return Response::Json(reply);
  });

  auto& commands = service.Use<Commands>();
  commands.HandleMessage<config::ReqBody>("0x6ff_0x508", [this](uint64_t, const config::ReqBody& request) {
    const auto& asked = request.msg_subcmd0x1_req_config_data_info();
    config::RspBody reply;
    reply.set_uint32_sub_cmd(request.uint32_sub_cmd());
    auto* info = reply.mutable_msg_subcmd0x1_rsp_config_data_info();
    info->set_uint32_config_id(asked.uint32_config_id());
    info->set_uint64_uin(asked.uint64_uin());
    info->set_uint64_server_time(std::time(nullptr));
    // Times are compared for equality, not order: with the item at 101, a client that holds 101
    // gets no data, while one that holds 100 or 0 gets the whole value and its time.
    const auto item = items_.find(asked.uint32_config_id());
    if (item == items_.end()) {
      info->set_uint32_ret_code(config::EN_RET_CODE_CFG_DATA_NOT_FOUND);
    } else if (item->second.update_time == asked.uint32_update_time()) {
      info->set_uint32_ret_code(config::EN_RET_CODE_CFG_DATA_NOT_UPDATE);
    } else {
      info->set_uint32_ret_code(config::EN_RET_CODE_CFG_DATA_HAS_UPDATED);
      info->set_uint32_update_time(item->second.update_time);
      info->set_str_config_data(item->second.value);
    }
    return reply;
  });

  commands.HandleMessage<report::ReqBody>("0x415", [](uint64_t, const report::ReqBody& request) {
    report::RspBody reply;
    reply.set_uint32_sub_cmd(request.uint32_sub_cmd());
    reply.set_int32_result(request.has_msg_subcmd0x1_req_zuz_report() ? 0 : codec::QAPP_EC_PARAMS_INVALID);
    return reply;
  });
}

void Configuration::SetItem(uint32_t id, std::string value) {
  const auto lock = service_.Lock();
  Item& item = items_[id];
  // The time must change even when two calls fall in one second, or the client would be told that
  // nothing is new. With the clock at 1000, the first call stores 1000 and the second max(1001,
  // 1000) = 1001.
  item = {std::max(item.update_time + 1, static_cast<uint32_t>(std::time(nullptr))), std::move(value)};
}

void Configuration::SetPair(const std::string& key, Json::Value value) {
  const auto lock = service_.Lock();
  pairs_[key] = std::move(value);
}

}  // namespace service
