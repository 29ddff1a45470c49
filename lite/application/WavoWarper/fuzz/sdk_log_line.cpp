/*
 * Feeds arbitrary bytes as an SDK log line to one room kept across inputs, then asks for its
 * statistics and runs the events that were queued.
 */
#include "lite/application/WavoWarper/room/wavo_video_room.h"
#include "lite/application/WavoWarper/tests/support/quiet_client.h"
#include "tests/support/home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const test_support::ScopedProgramHome home;
  static int no_arguments = 0;
  static const QCoreApplication application(no_arguments, nullptr);
  static QuietClient client;
  static auto* const room = static_cast<CWavoVideoRoom*>(CreateZuzVideoRoom(&client, nullptr));

  // The copy supplies the terminating zero that the raw input need not have.
  room->onLog(std::string(data, data + size).c_str(), mistra::WavoLogLevelInfo, "");
  room->Util_GetRoomStatParam(nullptr);
  QCoreApplication::processEvents();
  return 0;
}
