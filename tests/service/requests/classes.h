#pragma once

#include "tests/service/local_service.h"
#include "tests/service/messaging/commands.h"

#include <functional>
#include <map>
#include <set>

namespace service {

// Who may enter which class, who is in it, and whether its teacher has begun. A class's room has its term id.
class Classes {
 public:
  static constexpr uint32_t kSdkAppId = 1400000001;

  struct State {
    bool begun = false;
    uint64_t begin_time = 0;  // Seconds since the epoch, when the teacher's "0x3ab" began it.
    uint32_t status = 0;  // The teaching mode that the teacher last reported: 3 screen, 4 media, 5 camera, 6 slides.
    std::set<uint64_t> present;
  };

  explicit Classes(LocalService& service);

  // For the video room. The same for the whole run.
  std::string SignatureOf(uint64_t uin) const;

  // By term id. Use it under the service's lock.
  std::map<uint32_t, State> states;

  // Told of every user who comes into or leaves a class, under the service's lock.
  using PresenceObserver = std::function<void(uint32_t term_id, uint64_t uin, bool present)>;
  void ObservePresence(PresenceObserver observer) { observers_.push_back(std::move(observer)); }
  // For those that change `states` themselves.
  void SetPresence(uint32_t term_id, uint64_t uin, bool present);

 private:
  // Null unless the user teaches or attends it.
  const Course* CourseOf(uint64_t uin, uint64_t term_id) const;
  // Returns whether the user is the teacher; nobody else changes anything.
  bool Teach(uint64_t uin, uint32_t term_id, uint32_t sub_command);
  // "0x210_0x59" to the members present and the teacher, as a class begins or ends.
  void PushClassState(Commands& commands, uint64_t teacher, uint32_t term_id);
  bool SetPresent(uint64_t uin, uint64_t term_id, bool present);

  void HandleAuthorisation(Commands& commands);
  void HandleTeaching(Commands& commands);
  void HandlePresence(Commands& commands);

  LocalService& service_;
  std::vector<PresenceObserver> observers_;
};

}  // namespace service
