#include "tests/service/web/tiny_channel.h"

#include "lite/application/eduproto/proto/svr_tiny_race.pb.h"
#include "tests/service/core/outbox.h"
#include "tests/service/core/text.h"
#include "tests/service/web/push_json.h"
#include "tests/service/web/web_socket.h"
#include "tests/support/home.h"

namespace service {
namespace {

constexpr int kCompositeToken = 0;
constexpr int kNotLoggedIn = 501004;
constexpr int kWrongTicket = 501014;

Json::Value Object(const char* key, Json::Value value) {
  Json::Value object;
  object[key] = std::move(value);
  return object;
}

std::string Frame(const Json::Value& message) { return web_socket::TextFrame(JsonText(message)); }

std::string TicketIn(const Json::Value& token) {
  const std::string text = Base64Decoded(token["token"].asString());
  if (token["tokenType"] != kCompositeToken) return text;
  Request cookies;
  cookies.headers["cookie"] = text;
  return cookies.Cookie("uid_a2");
}

std::string PushFrame(const Json::Value& app_id, const codec::QAppRequest& record) {
  const bool numbered = record.cmd().starts_with("0x");
  Json::Value push;
  push["baseInfo"]["appId"] = app_id;
  push["baseInfo"]["url"] = numbered ? std::to_string(std::stoul(record.cmd(), nullptr, 16)) : record.cmd();
  push["baseInfo"]["traceId"] = record.trace_id();
  push["baseInfo"]["seq"] = Json::UInt64{record.seq()};
  push["extInfo"]["pushInfo"]["beginTimeStamp"] = Json::Int64{time(nullptr)};
  push["extInfo"]["pushInfo"]["roomId"] = "";
  push["bizBody"]["bizBuffType"] = 1;
  push["bizBody"]["bizBuff"] = PushAsJson(record.cmd(), record.body());
  return Frame(Object("push", push));
}

}  // namespace

struct TinyChannel::Peer {
  Outbox outbox;
  Json::Value parameters;
  uint64_t uin = 0;
  std::shared_ptr<Commands::Receiver> receiver;
};

TinyChannel::TinyChannel(LocalService& service)
    : service_(service), commands_(service.Use<Commands>()), logins_(service.Use<Logins>()) {
  HttpServer& http = service.http();
  http.ServeFolder("*", "/web/", test_support::SourcePath("tests/service/web/pages"));
  for (const char* page : {"/student/swInit-tiny-pc-sdk.html", "/teacher/swInitV3.html", "/teacher-client/swInit.html"})
    http.Route("*", page, [](const Request&) { return Response::Html(R"(<script src="/web/tiny.js"></script>)"); });
  http.Route("*", "/tiny", [this](const Request& request) {
    return web_socket::Accept(request, [this](Connection& connection) { Serve(connection); });
  });

  namespace race = com::quillon::pb::tiny::svr_tiny_race;
  commands_.HandleMessage<race::QAppReq>("tiny.race.getRace", [](uint64_t, const race::QAppReq&) {
    race::QAppRsp addresses;
    addresses.add_ip_list("tutoring.quillon.test");
    addresses.add_ip_list("127.0.0.1");
    return addresses;
  });
}

void TinyChannel::Serve(Connection& connection) {
  Peer peer;
  while (peer.outbox.FlushUntilReadable(connection)) {
    const auto text = web_socket::ReadMessage(connection);
    if (!text) break;
    const auto lock = service_.Lock();
    try {
      Answer(peer, ParseJson(*text));
    } catch (const Json::Exception&) {
      break;
    }
  }
  const auto lock = service_.Lock();
  std::erase_if(logged_in_, [&](const auto& entry) { return entry.second == &peer; });
  peer.receiver.reset();
}

void TinyChannel::Answer(Peer& peer, const Json::Value& message) {
  if (message.isMember("connect")) {
    peer.parameters = message["connect"];
    return;
  }
  if (message.isMember("api")) return api_calls_[peer.uin].push_back(JsonText(message["api"]));

  const Json::Value& request = message["request"];
  const std::string url = request["baseInfo"]["url"].asString();
  Json::Value answer = Object("seq", message["seq"]);
  Reply reply;
  if (auto& script = scripts_[url]; !script.empty()) {
    answer["rsp"] = script.front();
    script.pop_front();
  } else {
    answer["rsp"] = url == "tiny.unifiedConn" ? LogIn(peer) : RunCommand(peer, request, reply);
  }
  if (!reply.lost) peer.outbox.Send(Frame(answer), reply.delay);
}

Json::Value TinyChannel::LogIn(Peer& peer) {
  const Account* account = logins_.Identify(peer.parameters["uid"].asString(), TicketIn(peer.parameters["userToken"]));
  if (!account) return Object("errCode", kWrongTicket);
  peer.uin = account->uin;
  if (Peer* earlier = std::exchange(logged_in_[peer.uin], &peer); earlier && earlier != &peer) {
    // A page that has reloaded or reconnected is no second login.
    if (earlier->parameters["guid"] != peer.parameters["guid"]) {
      codec::QAppRequest kick;
      kick.set_cmd("tiny.conn.kickOff");
      earlier->outbox.Send(PushFrame(earlier->parameters["appId"], kick));
    }
    earlier->receiver.reset();
    earlier->uin = 0;
  }
  peer.receiver = std::make_shared<Commands::Receiver>([&peer](const codec::QAppRequest& push, auto delay) {
    peer.outbox.Send(PushFrame(peer.parameters["appId"], push), delay);
  });
  commands_.Attach(peer.uin, peer.receiver);
  return Object("errCode", 0);
}

Json::Value TinyChannel::RunCommand(Peer& peer, const Json::Value& request, Reply& reply) {
  if (peer.uin == 0) return Object("errCode", kNotLoggedIn);
  const std::string url = request["baseInfo"]["url"].asString();
  codec::QAppRequest record;
  record.set_cmd(url.starts_with("pc.") ? url.substr(url.find('.') + 1) : url);
  record.set_uid(peer.uin);
  record.set_trace_id(request["baseInfo"]["traceId"].asString());
  record.set_body(Base64Decoded(request["bizBody"]["bizBuff"].asString()));
  reply = commands_.Execute(peer.uin, record);

  Json::Value rsp = Object("errCode", static_cast<int>(reply.code));
  rsp["errMsg"] = reply.text;
  rsp["baseInfo"] = request["baseInfo"];
  rsp["bizBody"]["bizBuff"] = Base64(reply.body);
  return rsp;
}

bool TinyChannel::IsLoggedIn(uint64_t uin) const {
  const auto lock = service_.Lock();
  return logged_in_.contains(uin);
}

std::vector<std::string> TinyChannel::ApiCalls(uint64_t uin) const {
  const auto lock = service_.Lock();
  return api_calls_.contains(uin) ? api_calls_.at(uin) : std::vector<std::string>();
}

void TinyChannel::Script(const std::string& url, Json::Value rsp) {
  const auto lock = service_.Lock();
  scripts_[url].push_back(std::move(rsp));
}

void TinyChannel::Disconnect(uint64_t uin) {
  const auto lock = service_.Lock();
  logged_in_.at(uin)->outbox.Close();
}

void TinyChannel::Freeze(uint64_t uin) {
  const auto lock = service_.Lock();
  logged_in_.at(uin)->outbox.Send(Frame(Object("freeze", true)));
}

}  // namespace service
