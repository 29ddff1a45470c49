/*
 * Registers an uploaded courseware folder for a lesson and keeps the accepted registrations in a
 * list. The route runs for a known account, checks the numbers and the upload, and reports a
 * refusal in the JSON's state and msg.
 */
#include "tests/service/courseware/courseware_cgis.h"

#include <algorithm>

#include "tests/service/accounts/accounts.h"
#include "tests/service/courseware/courseware_conversion.h"
#include "tests/service/delivery/object_storage.h"

namespace service {

namespace {

constexpr int kRefused = 1;

bool IsNumber(const std::string& text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// The path of an address, which is how the storage keeps its objects.
std::string PathOf(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return {};
  const size_t path = url.find('/', scheme + 3);
  return path == std::string::npos ? std::string() : url.substr(path, url.find_first_of("?#", path) - path);
}

}  // namespace

CoursewareCgis::CoursewareCgis(LocalService& service) {
  ObjectStorage& storage = service.Use<ObjectStorage>();
  service.Use<CoursewareConversion>();
  service.Use<Accounts>().RouteForUser(
      "/cgi-proxy/teacher/setH5Whiteboard", [this, &storage](const Account& user, const Request& request) {
        Json::Value result;
        const Whiteboard whiteboard{user.uin, request.Parameter("term_id"), request.Parameter("csid"),
                                    request.Parameter("url")};
        if (!IsNumber(whiteboard.termId) || !IsNumber(whiteboard.csid)) {
          result["state"] = kRefused;
          result["msg"] = "term_id and csid must be numbers";
        } else if (!storage.objects.contains(PathOf(whiteboard.url))) {
          result["state"] = kRefused;
          result["msg"] = "no such upload";
        } else {
          result["state"] = 0;
          // Appended without a check for duplicates, so registering a lesson twice leaves two
          // entries, in order of arrival.
          whiteboards.push_back(whiteboard);
        }
        return result;
      });
}

}  // namespace service
