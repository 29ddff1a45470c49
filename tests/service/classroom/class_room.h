#pragma once

#include <map>

#include <string>

#include "tests/service/local_service.h"
#include "tests/service/messaging/commands.h"

namespace service {

class Classes;

// What a classroom's clients see of their class beyond the entry: the class data of each heartbeat, the chat that
// one member sends to the others, and the chat page. Builds on `Classes`, whose states say who is present.
class ClassRoom {
 public:
  // Where the chat page lies on every host; the client's default address.
  static constexpr char kChatPagePath[] = "/webcourse/chatArea.html";
  // Where the page reports its "event": "listening" once it takes the pushes, "shown" with the "text" of each
  // message of the others that it shows. Both carry "term_id".
  static constexpr char kChatReportPath[] = "/webcourse/chatArea/report";
  // The live-stream player that quick-live pages load, with the stream's address in "url".
  static constexpr char kLivePlayerPath[] = "/webcourse/clientWebview.html";

  explicit ClassRoom(LocalService& service);

  // Where the web service answers a term's course details, to its members.
  static constexpr char kCourseDetailPath[] = "/cgi-proxy/basic_info/get_course_detail_by_tid";
  // What the details say of each term beyond its course; a term without an entry has these values.
  struct CourseDetail {
    uint32_t aid = 1;
    int payid = 0;  // 2 for a paid course.
    std::string copyright;
    int watermark_settings = 0;             // 0 none, 1 moving, 2 fixed.
    int industries[3] = {11, 2207, 40013};  // The course's categories, from the broadest.
    int term_bit_flag = 0;
  };
  std::map<uint32_t, CourseDetail> details;

  // The messages relayed so far, oldest first, as UTF-8 texts. Use it under the service's lock.
  struct Message {
    uint32_t term_id = 0;
    uint64_t from = 0;
    std::string text;
  };
  std::vector<Message> messages;

 private:
  // The heartbeat's class data, whose version moves whenever its values do.
  struct ClassData {
    int64_t version = 0;
    uint64_t teacher = 0;
    bool begun = false;
    uint64_t begin_time = 0;  // Seconds since the epoch.
  };

  void HandleHeartbeat(Commands& commands);
  void HandleChat(Commands& commands);
  Response AnswerCourseDetail(const Request& request);
  const ClassData& Refresh(uint32_t term_id);

  LocalService& service_;
  Classes& classes_;
  Commands& commands_;
  std::map<uint32_t, ClassData> class_data_;
};

}  // namespace service
