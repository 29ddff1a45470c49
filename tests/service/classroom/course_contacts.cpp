#include "tests/service/classroom/course_contacts.h"

#include <json/json.h>

#include "tests/service/core/text.h"
#include "tests/service/messaging/logins.h"

namespace service {

CourseContacts::CourseContacts(LocalService& service) {
  Logins& logins = service.Use<Logins>();
  service.http().Route("*", "/cgi-proxy/basic_info/get_course_connect_info",
                       [this, &logins, &service](const Request& request) {
                         const Account* account = logins.Identify(request);
                         if (!account) return Response::Status(403);
                         const Json::Value body = ParseJson(request.body);
                         if (!body.isObject() || !body["course_id"].isUInt() || request.Parameter("bkn").empty())
                           return Response::Status(400);
                         const uint32_t course_id = body["course_id"].asUInt();
                         const Course* course = service.directory().FindCourse(course_id);
                         Json::Value reply;
                         if (!course || course->teacher != account->uin) {
                           reply["retcode"] = 1001;
                           return Response::Json(reply);
                         }
                         reply["retcode"] = 0;
                         reply["result"]["connect_contact_list"] = Json::arrayValue;
                         for (const std::string& name : contacts[course_id]) {
                           Json::Value contact;
                           contact["name"] = name;
                           reply["result"]["connect_contact_list"].append(contact);
                         }
                         return Response::Json(reply);
                       });
}

}  // namespace service
