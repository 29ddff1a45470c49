#pragma once

#include "tests/service/messaging/commands.h"

namespace service {

// Numbers the pushes of a class and keeps them, so that a client can fetch those it has missed. Any thread.
class ReliablePushes {
 public:
  explicit ReliablePushes(LocalService& service);

  // To the teacher and every student of the term.
  void SendToRoom(uint32_t term_id, int command, const std::string& body);
  void SendToUser(uint32_t term_id, uint64_t uin, int command, const std::string& body);

 private:
  static constexpr uint64_t kWholeRoom = 0;

  struct Message {
    int command;
    std::string body;
    int64_t timestamp;
  };

  Push Record(uint32_t term_id, uint64_t addressee, int command, const std::string& body);
  Response AnswerPull(const Request& request);
  Json::Value AnswerDimension(uint32_t term_id, uint64_t addressee, const Json::Value& question,
                              const char* newest_key);

  LocalService& service_;
  Commands& commands_;
  // By term and addressee. Numbers count from 1.
  std::map<std::pair<uint32_t, uint64_t>, std::vector<Message>> sent_;
};

}  // namespace service
