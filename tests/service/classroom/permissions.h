#pragma once

#include <map>
#include <set>
#include <string>

#include "tests/service/local_service.h"
#include "tests/service/messaging/commands.h"

namespace service {

class Classes;
class ClassRoom;

// The class-wide permissions of each class, as its teacher sets them: bans on speaking for all or for one member, on
// flowers and custom pictures, the wait after entering and the speaking frequency, the phone-number rule, the black
// list, and kicks. Every change is pushed to the members present ("0x210_0x5e", with a store sequence of its own),
// chat obeys the bans and the black list, and a kicked member is told ("0x210_0x4f") and leaves. Only the course's
// teacher changes anything. It also answers the term details, where `key_account_terms` lists the key-account classes.
class Permissions {
 public:
  static constexpr char kTermDetailPath[] = "/cgi-bin/course/get_terms_detail";
  // Entries of the black list that one page holds.
  static constexpr uint32_t kBlackListPage = 50;

  struct Rules {
    bool all_banned = false;
    std::set<uint64_t> banned;
    bool pictures_banned = false;
    bool flowers_banned = false;
    bool frequency_limited = false;
    uint32_t frequency_seconds = 0;
    uint32_t wait_seconds = 0;
    bool phone_only = false;
    std::set<uint64_t> black_list;
    std::set<uint64_t> kicked;
  };

  explicit Permissions(LocalService& service);

  // By term id. Use them under the service's lock.
  std::map<uint32_t, Rules> rules;
  std::set<uint32_t> key_account_terms;
  uint64_t last_store_sequence = 0;

  // Why the member may not send this chat message now, or empty. Use it under the service's lock.
  std::string ChatRefusal(uint32_t term_id, uint64_t uin);

 private:
  void HandleSetting(Commands& commands);
  void HandleFetching(Commands& commands);
  void HandleBlackList(Commands& commands);
  void HandleKick(Commands& commands);
  Response AnswerTermDetail(const Request& request);
  bool IsTeacher(uint32_t term_id, uint64_t uin) const;
  // To every member present.
  void Push(uint32_t term_id, const std::string& body);

  LocalService& service_;
  Classes& classes_;
  Commands& commands_;
};

}  // namespace service
