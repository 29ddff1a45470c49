/*
 * Sends numbered pushes and answers "/base_pull", where clients ask for those they missed. Both
 * send methods go through Record, which appends the message to sent_ and puts its number into the
 * push's extension. A pull reads the same lists through AnswerDimension, once for the whole room
 * and once for the user. The send methods take the service's lock themselves.
 */
#include "tests/service/delivery/reliable_pushes.h"

#include <sstream>

#include "tests/service/accounts/site_reply.h"
#include "tests/service/core/text.h"
#include "tests/service/messaging/logins.h"

namespace service {
namespace {

constexpr uint32_t kReliableExtension = 101;
constexpr int kPollSeconds = 5;
// What a pull's req_type asks for: the numbers it lists, everything after the newest it has, or
// just the current highest number.
enum PullType { kLost = 0, kTail = 1, kInit = 2 };

}  // namespace

ReliablePushes::ReliablePushes(LocalService& service) : service_(service), commands_(service.Use<Commands>()) {
  service.http().Route("*", "/base_pull", [this](const Request& request) {
    // Reading a JSON value as a type it can't convert to throws, for example a room_id that is an
    // object. The client then gets status 400.
    try {
      return AnswerPull(request);
    } catch (const Json::Exception& error) {
      return Response::Status(400, error.what());
    }
  });
}

void ReliablePushes::SendToRoom(uint32_t term_id, int command, const std::string& body) {
  const auto lock = service_.Lock();
  const Course* course = service_.directory().FindCourse(term_id);
  // For an unknown term nothing is recorded, so no number is used up.
  if (!course) return;
  // Recorded once for the whole room, so that teacher and students all see the same number for
  // this message.
  const Push push = Record(term_id, kWholeRoom, command, body);
  commands_.Send(course->teacher, push);
  for (const uint64_t student : course->students) commands_.Send(student, push);
}

void ReliablePushes::SendToUser(uint32_t term_id, uint64_t uin, int command, const std::string& body) {
  const auto lock = service_.Lock();
  commands_.Send(uin, Record(term_id, uin, command, body));
}

Push ReliablePushes::Record(uint32_t term_id, uint64_t addressee, int command, const std::string& body) {
  // Each pair of term and addressee counts on its own: a push to one user doesn't advance the
  // room's numbers.
  std::vector<Message>& messages = sent_[{term_id, addressee}];
  const int64_t now = std::chrono::system_clock::now().time_since_epoch() / std::chrono::milliseconds(1);
  messages.push_back({command, body, now});

  Json::Value markers;
  Json::Value& marker = markers[addressee == kWholeRoom ? "room_reliable_info" : "personal_reliable_info"];
  // The size after appending is the message's number, so the first one gets 1. Appending later
  // would shift every number by one.
  marker[addressee == kWholeRoom ? "room_reliable_seq" : "user_reliable_seq"] = messages.size();
  marker["msg_timestamp"] = now;
  marker["room_id"] = term_id;
  codec::ExtInfo extension;
  extension.set_type(kReliableExtension);
  extension.set_data(JsonText(markers));

  std::ostringstream name;
  // Command 257, for example, becomes "0x101".
  name << std::showbase << std::hex << command;
  return {.command = name.str(), .body = body, .extension = extension};
}

Response ReliablePushes::AnswerPull(const Request& request) {
  const Json::Value pull = ParseJson(request.body);
  const Account* user = service_.Use<Logins>().Identify(request);
  // The uid must be that of the login, as the personal list below is chosen by the login's user.
  if (!user || pull["uid"].asUInt64() != user->uin) return SiteLoginExpired();

  const uint32_t term_id = pull["room_id"].asUInt();
  Json::Value result;
  result["time_interval"] = kPollSeconds;
  // A question that is absent or not an object gets no answer in the result.
  if (const Json::Value& question = pull["room_reliable_req"]; question.isObject())
    result["room_reliable_rsp"] = AnswerDimension(term_id, kWholeRoom, question, "room_reliable_seq");
  if (const Json::Value& question = pull["user_reliable_req"]; question.isObject())
    result["user_reliable_rsp"] = AnswerDimension(term_id, user->uin, question, "user_reliable_seq");
  return SiteResult(result);
}

Json::Value ReliablePushes::AnswerDimension(uint32_t term_id, uint64_t addressee, const Json::Value& question,
                                            const char* newest_key) {
  const std::vector<Message>& messages = sent_[{term_id, addressee}];
  Json::Value answer;
  answer["msg_list"] = Json::arrayValue;
  const auto add = [&](uint64_t number) {
    // Numbers outside 1 to the size are skipped without an error, so the answer may hold fewer
    // messages than were asked for.
    if (number == 0 || number > messages.size()) return;
    const Message& message = messages[number - 1];
    Json::Value& item = answer["msg_list"].append({});
    item["msg_flag"] = 0;
    item["room_id"] = term_id;
    item["room_seq"] = item["qapp_info"]["seq"] = number;
    item["cmd"] = message.command;
    item["body"] = Base64(message.body);
    item["timestamp"] = message.timestamp;
    item["report_mark"] = 0;
  };

  // A missing req_type reads as 0, which is kLost. An unknown one leaves the message list empty.
  switch (question["req_type"].asInt()) {
    case kLost:
      for (const Json::Value& number : question["lost_seq_arr"]) add(number.asUInt64());
      break;
    case kTail:
      // With 5 messages kept and 3 as the client's newest, this adds 4 and 5. Without a newest
      // number it starts from 0 and adds all of them.
      for (uint64_t number = question[newest_key].asUInt64(); number < messages.size();) add(++number);
      break;
    case kInit:
      answer["now_max_seq"] = messages.size();
  }
  return answer;
}

}  // namespace service
