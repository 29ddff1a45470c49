#pragma once

#include <map>
#include <string>

#include "tests/service/local_service.h"

namespace service {

class Classes;
class Commands;

// What students' notice areas show besides the teacher's text: the web form of a course's notice, a timed
// sub-notice, and the public notice that configuration item 1005 gives every student with its picture. It answers the
// sub-notice and the web form through "0x6ff_0x50e" and leaves the rest of that command to the feature that served
// it before. Changes are pushed as "0x210_0x62" to the members present. The notice page lies at `kPagePath` and the
// picture at `kPicturePath`, on every host.
class StudentNotices {
 public:
  static constexpr char kPagePath[] = "/notices/notice.html";
  static constexpr char kPicturePath[] = "/notices/public_notice.png";
  static constexpr uint32_t kPublicNoticeItem = 1005;

  struct SubNotice {
    std::string url;
    int32_t remain_seconds = 0;
  };

  explicit StudentNotices(LocalService& service);

  // Each tells the members present. An empty address takes the web form away.
  void SetWebNotice(uint32_t term_id, const std::string& url);
  // A time of 0 keeps it until the next one; the push carries the time as given, the fetch only a positive one.
  void PushSubNotice(uint32_t term_id, const SubNotice& notice);
  // Configuration item 1005; clients read it when they enter a class.
  void SetPublicNotice(const std::string& picture_url, const std::string& title, const std::string& content,
                       const std::string& click_url);

  // By term id. Use them under the service's lock.
  std::map<uint32_t, std::string> web_urls;
  std::map<uint32_t, SubNotice> sub_notices;

 private:
  void PushToPresent(uint32_t term_id, const std::string& body);

  LocalService& service_;
  Classes& classes_;
  Commands& commands_;
};

}  // namespace service
