#include "tests/service/classroom/lottery.h"

#include <json/json.h>

#include <chrono>

#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x103.pb.h"
#include "tests/service/core/text.h"
#include "tests/service/messaging/logins.h"
#include "tests/service/requests/classes.h"

namespace service {
namespace {

namespace push = quillon::im::s2c::msgtype0x210::submsgtype0x103;

constexpr int kNotTheTeacher = 1001;
constexpr int kNoLottery = 1002;
constexpr int kBusy = 1003;
constexpr int64_t kLongestSeconds = 24 * 3600;

int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

uint32_t Number(const Request& request, const char* name) {
  return static_cast<uint32_t>(std::strtoul(request.Parameter(name).c_str(), nullptr, 10));
}

Response Answer(int code, Json::Value result = Json::objectValue) {
  Json::Value reply;
  reply["retcode"] = code;
  reply["result"] = std::move(result);
  return Response::Json(reply);
}

Json::Value JsonOf(const Lotteries::Lottery& lottery, uint32_t term_id) {
  Json::Value entry;
  entry["lottery_id"] = lottery.id;
  entry["prize_name"] = lottery.prize;
  entry["start_time"] = std::to_string(lottery.start_time);
  entry["end_time"] = std::to_string(lottery.end_time);
  entry["status"] = lottery.status;
  entry["term_id"] = Json::UInt{term_id};
  entry["winners"] = Json::arrayValue;
  for (uint64_t winner : lottery.winners) entry["winners"].append(Json::UInt64{winner});
  return entry;
}

// The class's pages, in the client's web windows; all they show comes from the CGIs.
constexpr char kCreatePage[] = R"(<!doctype html><meta charset="utf-8"><title>发布新抽奖</title>
<style>body{font:14px sans-serif;margin:24px;color:#000}label{display:block;margin:12px 0 4px;color:#666}
input{height:32px;width:100%;box-sizing:border-box;border:1px solid #EBEBEB;border-radius:4px;padding:0 8px}
button{margin-top:24px;width:120px;height:36px;border:0;border-radius:18px;background:#2196F3;color:#fff;font-size:14px}
#error{color:#FF3D00;margin-top:12px}</style>
<h3>发布新抽奖</h3>
<form id="create"><label for="prize">奖品</label><input id="prize" maxlength="30" value="笔记本">
<label for="delay">多少秒后开始</label><input id="delay" type="number" min="0" value="60">
<label for="duration">持续秒数</label><input id="duration" type="number" min="1" value="60">
<button type="submit" id="publish">发布</button></form><div id="error"></div>
<script>
const termId = new URLSearchParams(location.search).get('term_id') || '';
document.getElementById('create').addEventListener('submit', async event => {
  event.preventDefault();
  const form = new URLSearchParams({term_id: termId, prize: document.getElementById('prize').value,
      delay: document.getElementById('delay').value, duration: document.getElementById('duration').value});
  const reply = await (await fetch('/cgi-proxy/live_lottery/create', {method: 'POST', body: form})).json();
  document.getElementById('error').textContent = reply.retcode === 0 ? '已发布' : '发布失败';
});
</script>)";

constexpr char kResultPage[] = R"(<!doctype html><meta charset="utf-8"><title>抽奖详情</title>
<style>body{font:14px sans-serif;margin:24px;color:#000}.state{color:#666;margin:8px 0}
button{margin:16px 8px 0 0;width:120px;height:36px;border:0;border-radius:18px;background:#2196F3;color:#fff;font-size:14px}
#close{background:#F5F5F5;color:#000}li{margin:4px 0}</style>
<h3>抽奖详情</h3><div id="prize"></div><div class="state" id="state"></div><ul id="winners"></ul>
<button id="draw">开奖</button><button id="close">结束抽奖</button>
<script>
const termId = new URLSearchParams(location.search).get('term_id') || '';
const states = {1: '已发布', 2: '抽奖中', 3: '已开奖', 4: '已结束'};
async function refresh() {
  const reply = await (await fetch('/cgi-proxy/live_lottery/search',
      {method: 'POST', body: new URLSearchParams({termid: termId, page: 0, size: 1})})).json();
  const lottery = reply?.result?.list?.[0];
  document.getElementById('prize').textContent = lottery ? '奖品：' + lottery.prize_name : '还没有抽奖';
  document.getElementById('state').textContent = lottery ? states[lottery.status] ?? '' : '';
  const list = document.getElementById('winners');
  list.replaceChildren(...(lottery?.winners ?? []).map(uin => {
    const item = document.createElement('li');
    item.textContent = '中奖：' + uin;
    return item;
  }));
}
for (const action of ['draw', 'close']) {
  document.getElementById(action).addEventListener('click', async () => {
    await fetch('/cgi-proxy/live_lottery/' + action, {method: 'POST', body: new URLSearchParams({term_id: termId})});
    refresh();
  });
}
refresh();
</script>)";

}  // namespace

Lotteries::Lotteries(LocalService& service)
    : service_(service), classes_(service.Use<Classes>()), commands_(service.Use<Commands>()) {
  Logins& logins = service.Use<Logins>();
  const auto user = [&logins](const Request& request) { return logins.Identify(request); };

  service.http().Route("*", "/cgi-proxy/live_lottery/search", [this, user](const Request& request) {
    if (!user(request)) return Response::Status(403);
    const uint32_t term_id = Number(request, "termid");
    Json::Value result;
    result["list"] = Json::arrayValue;
    const auto& held = lotteries[term_id];
    result["total"] = static_cast<Json::UInt>(held.size());
    if (!held.empty() && Number(request, "size") > 0) result["list"].append(JsonOf(held.back(), term_id));
    return Answer(0, result);
  });

  service.http().Route("*", "/cgi-proxy/live_lottery/create", [this, user](const Request& request) {
    const Account* account = user(request);
    if (!account) return Response::Status(403);
    const uint32_t term_id = Number(request, "term_id");
    if (!IsTeacher(term_id, account->uin)) return Answer(kNotTheTeacher);
    auto& held = lotteries[term_id];
    const int64_t now = NowSeconds();
    if (!held.empty() && held.back().status < kDrawn && held.back().end_time > now) return Answer(kBusy);
    const int64_t delay = std::min<int64_t>(Number(request, "delay"), kLongestSeconds);
    const int64_t duration = std::clamp<int64_t>(Number(request, "duration"), 1, kLongestSeconds);
    held.push_back({.id = ++last_id_,
                    .prize = request.Parameter("prize"),
                    .start_time = now + delay,
                    .end_time = now + delay + duration});
    Publish(term_id, held.back());
    return Answer(0, JsonOf(held.back(), term_id));
  });

  // The winners are the students present, at most three.
  service.http().Route("*", "/cgi-proxy/live_lottery/draw", [this, user](const Request& request) {
    const Account* account = user(request);
    if (!account) return Response::Status(403);
    const uint32_t term_id = Number(request, "term_id");
    if (!IsTeacher(term_id, account->uin)) return Answer(kNotTheTeacher);
    auto& held = lotteries[term_id];
    if (held.empty() || held.back().status >= kDrawn) return Answer(kNoLottery);
    Lottery& lottery = held.back();
    lottery.status = kDrawn;
    for (uint64_t member : classes_.states[term_id].present) {
      if (member != account->uin && lottery.winners.size() < 3) lottery.winners.push_back(member);
    }
    Publish(term_id, lottery);
    return Answer(0, JsonOf(lottery, term_id));
  });

  service.http().Route("*", "/cgi-proxy/live_lottery/close", [this, user](const Request& request) {
    const Account* account = user(request);
    if (!account) return Response::Status(403);
    const uint32_t term_id = Number(request, "term_id");
    if (!IsTeacher(term_id, account->uin)) return Answer(kNotTheTeacher);
    auto& held = lotteries[term_id];
    if (held.empty() || held.back().status == kClosed) return Answer(kNoLottery);
    held.back().status = kClosed;
    Publish(term_id, held.back());
    return Answer(0, JsonOf(held.back(), term_id));
  });

  service.http().Route("*", "/teacher-client/createLottery.html",
                       [](const Request&) { return Response::Html(kCreatePage); });
  service.http().Route("*", "/teacher-client/lotteryResult.html",
                       [](const Request&) { return Response::Html(kResultPage); });
}

void Lotteries::Publish(uint32_t term_id, const Lottery& lottery) {
  push::MsgBodyForTarnLottery body;
  auto& data = *body.mutable_lottery_data();
  data.set_lottery_id(lottery.id);
  data.set_prize_name(lottery.prize);
  data.set_term_id(static_cast<int32_t>(term_id));
  data.set_start_time(std::to_string(lottery.start_time));
  data.set_end_time(std::to_string(lottery.end_time));
  data.set_status(lottery.status);
  data.set_winner_count(static_cast<int32_t>(lottery.winners.size()));
  const std::string bytes = body.SerializeAsString();
  for (uint64_t member : classes_.states[term_id].present) commands_.Send(member, {.command = "0x103", .body = bytes});
}

bool Lotteries::IsTeacher(uint32_t term_id, uint64_t uin) const {
  const Course* course = service_.directory().FindCourse(term_id);
  return course && course->teacher == uin;
}

}  // namespace service
