/*
 * Serves the pages of the main windows and the CGIs that fill them. The CGIs are routed through
 * Accounts, which hands each handler the user. Courses and letters are worked out from the
 * directory at each request; the only state kept here is the set of users who have read their
 * letters.
 */
#include "tests/service/site/course_site.h"

#include <algorithm>

#include "tests/service/accounts/accounts.h"
#include "tests/service/site/site_page.h"

namespace service {
namespace {

constexpr int kRealNameVerified = 2;

// The teacher counts as taking part without being in the list of students.
bool TakesPart(const Account& user, const Course& course) {
  return course.teacher == user.uin || std::ranges::count(course.students, user.uin) > 0;
}

}  // namespace

CourseSite::CourseSite(LocalService& service) : service_(service) {
  ServeSitePage(service, "/k/client", "home");
  for (const char* path : {"/teacher-client/plan.html", "/teacher-client/speedIndex.html", "/teacher/lessonlist.htm*",
                           "/student/livelist.htm*"})
    ServeSitePage(service, path, "plan");
  ServeSitePage(service, "/teacher-client/speedPeoInfoNew.html", "account");
  ServeSitePage(service, "/teacher-client/switchAccount.html", "account");
  ServeSitePage(service, "/letters.html", "letters");

  Accounts& accounts = service.Use<Accounts>();
  accounts.RouteForUser("/cgi-proxy/teacher/myCourse",
                        [this](const Account& user, const Request&) { return ListCourses(user); });
  accounts.RouteForUser("/cgi-proxy/letter/list",
                        [this](const Account& user, const Request&) { return ListLetters(user); });
  accounts.RouteForUser("/cgi-proxy/letter/mark_read", [this](const Account& user, const Request&) {
    // Marks all of the user's letters at once, as none has an id of its own. The reply is an empty
    // object rather than null.
    have_read_letters_.insert(user.uin);
    return Json::Value(Json::objectValue);
  });
  // No teacher here is an agent's, so each gets the general customer service.
  accounts.RouteForUser("/cgi-proxy/pellor/get_component_link", [](const Account&, const Request&) {
    Json::Value result;
    result["level"] = 0;
    result["component_link"] = "";
    return result;
  });
  accounts.RouteForUser("/cgi-proxy/vantor/get_teacher_info", [](const Account& user, const Request&) {
    Json::Value result;
    result["uin"] = std::to_string(user.uin);
    result["nickname"] = user.nickname;
    result["verify_state"] = kRealNameVerified;
    return result;
  });
}

Json::Value CourseSite::ListCourses(const Account& user) const {
  Json::Value result;
  // Set beforehand so that a user without courses gets an empty array, not a missing member.
  result["all_task"] = Json::arrayValue;
  for (const Course& course : service_.directory().courses) {
    if (!TakesPart(user, course)) continue;
    const Account* teacher = service_.directory().FindAccount(course.teacher);
    Json::Value& task = result["all_task"].append({});
    task["term_id"] = course.term_id;
    task["cid"] = course.course_id;
    task["course_name"] = course.name;
    // A teacher Li with three students gives "Li · 3 名学生". If the directory has no account for the
    // teacher, the name and the dot are left out.
    task["remark"] = (teacher ? teacher->nickname + " · " : "") + std::to_string(course.students.size()) + " 名学生";
    // Tells the page whether the user teaches this course or attends it.
    task["teaches"] = course.teacher == user.uin;
  }
  return result;
}

// One letter of welcome from each course.
Json::Value CourseSite::ListLetters(const Account& user) const {
  Json::Value result;
  result["letters"] = Json::arrayValue;
  for (const Course& course : service_.directory().courses) {
    if (!TakesPart(user, course)) continue;
    Json::Value& letter = result["letters"].append({});
    letter["from"] = course.name;
    letter["text"] = user.nickname + "，欢迎加入。上课时请从课表进入课堂。";
  }
  // Either every letter is unread or none is. Since only the user is remembered, the number stays
  // 0 even if a course is added after the reading.
  result["unread"] = have_read_letters_.contains(user.uin) ? 0 : result["letters"].size();
  return result;
}

}  // namespace service
