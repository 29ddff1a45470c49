// Joins a room as the user and with the signature on the command line, prints the result and leaves.
#include <iostream>

#include "platform/task/main_runner.h"
#include "rtc/wavo/tests/support/participant.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  wavo::test::Participant visitor;
  visitor->JoinRoom(wavo::test::Entry(argv[1], argv[2]));
  platform::task::RunMainTasksUntil([&] { return !visitor.results.empty(); });
  std::cout << visitor.results;
  if (!visitor->IsJoinedRoom()) return 1;
  visitor->LeaveRoom(wavo::QuitRoomReason::kUser);
  platform::task::RunMainTasksUntil([&] { return visitor.results.ends_with("left "); });
}
