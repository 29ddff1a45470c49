#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/service/local_service.h"
#include "tests/service/messaging/commands.h"

namespace service {

class Classes;

// The member list of each class: those present, the guests that a test adds, and the caller, who is always listed.
// It answers the member pages "0x6ff_0x510" and the role rights "0x6ff_0x50a", and pushes every entry and leave as
// "0x210_0x4d" to the members present, each push with its own store sequence number.
class Members {
 public:
  struct Member {
    uint64_t uin = 0;
    std::string nick_name;
    uint32_t role = 0;  // 2 teacher, 6 student.
    uint32_t label = 0;
    std::string remark;
  };
  // The rights of each role that the service hands out, as bit numbers.
  static const std::map<uint32_t, std::vector<int>>& RoleRights();

  explicit Members(LocalService& service);

  // Lists `count` more members in the class, with uins from `first` on, and tells those present unless `announce` is
  // false. Use it under the service's lock.
  void AddGuests(uint32_t term_id, uint64_t first, int count, bool announce = true);
  // The class's members in the order of its pages. Use it under the service's lock.
  std::vector<Member> ListOf(uint32_t term_id) const;

  // What the teacher set on members, by term id and uin, over what the directory and the guests say. Use them under
  // the service's lock.
  std::map<std::pair<uint32_t, uint64_t>, std::string> remarks;
  std::map<std::pair<uint32_t, uint64_t>, uint32_t> labels;
  std::map<std::pair<uint32_t, uint64_t>, uint32_t> roles;

 private:
  Member MemberOf(uint32_t term_id, uint64_t uin) const;
  Member WithNotes(uint32_t term_id, Member member) const;
  void OnPresence(uint32_t term_id, uint64_t uin, bool present);
  void PushChange(uint32_t term_id, const std::vector<Member>& changed, bool entered);

  LocalService& service_;
  Classes& classes_;
  Commands& commands_;
  std::map<uint32_t, std::vector<Member>> guests_;
};

}  // namespace service
