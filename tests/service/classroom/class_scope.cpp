/*
 * Keeps each term's visibility and the applications to join it, and serves the teacher's pages and
 * CGIs for both. `Apply` adds an application and notifies the teacher if present; the web routes
 * then count, list and answer what is held. The members page calls the listing and answering
 * routes from its script and lists again after each answer. Scopes and applications are kept by
 * term id, which the CGIs take from the "tid" parameter.
 */
#include "tests/service/classroom/class_scope.h"

#include <json/json.h>

#include "lite/application/eduproto/proto/msgtype0x210_submsgtype0xbc.pb.h"
#include "tests/service/messaging/logins.h"
#include "tests/service/requests/classes.h"

namespace service {
namespace {

namespace apply = quillon::im::s2c::msgtype0x210::submsgtype0xbc;

constexpr int kNotTheTeacher = 1001;
// Also the answer when no application matches the uin given.
constexpr int kBadScope = 1002;

// Missing or non-numeric text gives 0.
uint32_t Number(const Request& request, const char* name) {
  return static_cast<uint32_t>(std::strtoul(request.Parameter(name).c_str(), nullptr, 10));
}

// Wraps a result as the sites do. The default is an empty object, so replies without data carry {}
// and not null.
Response Answer(int code, Json::Value result = Json::objectValue) {
  Json::Value reply;
  reply["retcode"] = code;
  reply["result"] = std::move(result);
  return Response::Json(reply);
}

// The teacher's list of applications; names are set as text, never as markup.
constexpr char kMembersPage[] = R"(<!doctype html><meta charset="utf-8"><title>成员管理</title>
<style>body{font:12px sans-serif;margin:20px;color:#000}h3{font-size:16px;margin:0 0 16px}
.row{display:flex;align-items:center;gap:8px;height:40px;border-bottom:1px solid #EBEBEB}.name{flex:1;font-size:14px}
.state{color:#999}button{width:64px;height:28px;border:0;border-radius:14px;background:#2196F3;color:#fff}
button.flat{background:#F5F5F5;color:#000}#empty{color:#999}</style>
<h3>报名申请</h3><div id="list"></div><div id="empty"></div>
<script>
const tid = new URLSearchParams(location.search).get('tid') || '';
async function call(path, values) {
  return (await fetch(path, {method: 'POST', body: new URLSearchParams(values)})).json();
}
async function refresh() {
  const reply = await call('/cgi-proxy/vantor/list_apply', {tid});
  const entries = reply?.result?.list ?? [];
  document.getElementById('empty').textContent = entries.length ? '' : '暂无申请';
  document.getElementById('list').replaceChildren(...entries.map(entry => {
    const row = document.createElement('div');
    row.className = 'row';
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = entry.name;
    row.append(name);
    if (entry.admitted) {
      const state = document.createElement('span');
      state.className = 'state';
      state.textContent = '已同意';
      row.append(state);
    } else {
      for (const [text, admit] of [['同意', 1], ['拒绝', 0]]) {
        const button = document.createElement('button');
        button.textContent = text;
        if (!admit) button.className = 'flat';
        button.onclick = async () => { await call('/cgi-proxy/vantor/answer_apply', {tid, uin: entry.uin, admit}); refresh(); };
        row.append(button);
      }
    }
    return row;
  }));
}
refresh();
</script>)";

constexpr char kAuthorisationPage[] = R"(<!doctype html><meta charset="utf-8"><title>权限设置</title>
<style>body{font:14px sans-serif;margin:24px;color:#000}p{color:#666}</style>
<h3>自定义查看权限</h3><p>在机构的统一身份目录中选择可以查看本课程的人员。</p>)";

}  // namespace

ClassScopes::ClassScopes(LocalService& service)
    : service_(service), classes_(service.Use<Classes>()), commands_(service.Use<Commands>()) {
  Logins& logins = service.Use<Logins>();
  // Copied into each CGI route below. A request without a valid login and one from somebody other
  // than the term's teacher both fail here, and both get `kNotTheTeacher`.
  const auto teacher = [this, &logins](const Request& request) {
    const Account* account = logins.Identify(request);
    return account && IsTeacher(Number(request, "tid"), account->uin);
  };

  service.http().Route(
      "*", "/cgi-proxy/agency/exp/get_experience_course_info", [this, teacher](const Request& request) {
        if (!teacher(request)) return Answer(kNotTheTeacher);
        // Asking `contains` first means that a mere read adds no entry; a term that was never set
        // counts as public.
        const int scope = scopes.contains(Number(request, "tid")) ? scopes[Number(request, "tid")] : kPublic;
        Json::Value result;
        result["course_info"]["visible_scope"] = scope;
        // The same scope is given a second time as a bit mask: a private term has the one bit at
        // `kPrivateFlagBit` set, any other scope gives 0.
        result["course_info"]["term_bit_flag"] = scope == kPrivate ? 1 << kPrivateFlagBit : 0;
        return Answer(0, result);
      });
  service.http().Route("*", "/cgi-proxy/vantor/set_term_private", [this, teacher](const Request& request) {
    if (!teacher(request)) return Answer(kNotTheTeacher);
    const std::string value = request.Parameter("is_private");
    if (value != "0" && value != "1") return Answer(kBadScope);
    // Writes the same entry as the route below, so the later call wins. Sending "0" makes the term
    // public whichever scope it had before.
    scopes[Number(request, "tid")] = value == "1" ? kPrivate : kPublic;
    return Answer(0);
  });
  service.http().Route("*", "/cgi-proxy/agency/exp/mod_experience_course_multi",
                       [this, teacher](const Request& request) {
                         if (!teacher(request)) return Answer(kNotTheTeacher);
                         const std::string value = request.Parameter("visible_scope");
                         if (value != "0" && value != "1" && value != "2") return Answer(kBadScope);
                         // The check above leaves exactly one digit from 0 to 2, so subtracting
                         // '0' gives the scope: "2" becomes 2.
                         scopes[Number(request, "tid")] = value[0] - '0';
                         return Answer(0);
                       });
  service.http().Route("*", "/cgi-proxy/vantor/get_un_read_apply_count", [this, teacher](const Request& request) {
    if (!teacher(request)) return Answer(kNotTheTeacher);
    Json::Value result;
    // Counting does not mark anything as read, so repeated calls agree until the list is fetched.
    result["count"] = UnreadOf(Number(request, "tid"));
    return Answer(0, result);
  });
  // The page reads the list, which marks it read.
  service.http().Route("*", "/cgi-proxy/vantor/list_apply", [this, teacher](const Request& request) {
    if (!teacher(request)) return Answer(kNotTheTeacher);
    Json::Value result;
    result["list"] = Json::arrayValue;
    // Iterates by reference so that the read mark stays in the stored application. After this
    // reply the unread count is 0 until somebody applies again.
    for (Application& application : applications[Number(request, "tid")]) {
      application.read = true;
      Json::Value entry;
      // Sent as text because JavaScript numbers are exact only up to 2^53. The page hands the same
      // text back when it answers.
      entry["uin"] = std::to_string(application.uin);
      entry["name"] = application.name;
      entry["admitted"] = application.admitted;
      result["list"].append(entry);
    }
    return Answer(0, result);
  });
  service.http().Route("*", "/cgi-proxy/vantor/answer_apply", [this, teacher](const Request& request) {
    if (!teacher(request)) return Answer(kNotTheTeacher);
    auto& held = applications[Number(request, "tid")];
    const uint64_t uin = std::strtoull(request.Parameter("uin").c_str(), nullptr, 10);
    const auto found =
        std::find_if(held.begin(), held.end(), [uin](const Application& entry) { return entry.uin == uin; });
    // Must come before `found` is used. It also covers an application that was refused earlier, as
    // that one is gone from the list.
    if (found == held.end()) return Answer(kBadScope);
    // An admitted application stays in the list, where the page shows its state instead of the
    // buttons. Any value other than "1" counts as a refusal and removes the entry, so the user can
    // only reappear through a new `Apply`.
    if (request.Parameter("admit") == "1") {
      found->admitted = true;
    } else {
      held.erase(found);
    }
    return Answer(0);
  });
  // Both pages are served without the teacher check; the CGIs that the members page calls do it
  // themselves.
  service.http().Route("*", "/teacher-client/speedMembers.html",
                       [](const Request&) { return Response::Html(kMembersPage); });
  service.http().Route("*", "/teacher-client/speedStudioAuth.html",
                       [](const Request&) { return Response::Html(kAuthorisationPage); });
}

// Stores the application whether or not anybody can be told. It is added before the count is
// taken, so the push includes it: with two unread ones held, the third is announced with
// `unread_num` 3.
void ClassScopes::Apply(uint32_t term_id, const Application& application) {
  applications[term_id].push_back(application);
  const Course* course = service_.directory().FindCourse(term_id);
  // With the teacher absent no push is sent, and the application waits for the next count or
  // listing. The null test must stay first, since the second condition reads the course.
  if (!course || !classes_.states[term_id].present.contains(course->teacher)) return;
  apply::MsgBody push;
  push.set_term_id(term_id);
  push.set_unread_num(static_cast<uint32_t>(UnreadOf(term_id)));
  auto& user = *push.mutable_user_info();
  user.set_uid(std::to_string(application.uin));
  user.set_name(application.name);
  user.set_url(application.head_url);
  user.set_time_stamp(static_cast<uint64_t>(std::time(nullptr)));
  commands_.Send(course->teacher, {.command = "0xbc", .body = push.SerializeAsString()});
}

// Uses `find` because `operator[]` would insert an entry and is not available in a const method. A
// term without applications gives 0.
int ClassScopes::UnreadOf(uint32_t term_id) const {
  const auto held = applications.find(term_id);
  if (held == applications.end()) return 0;
  return static_cast<int>(
      std::count_if(held->second.begin(), held->second.end(), [](const Application& entry) { return !entry.read; }));
}

// False for a term that the directory does not know, so its CGIs are refused and no scope is
// stored for it.
bool ClassScopes::IsTeacher(uint32_t term_id, uint64_t uin) const {
  const Course* course = service_.directory().FindCourse(term_id);
  return course && course->teacher == uin;
}

}  // namespace service
