// Starts the base, writes its arguments as log lines and as event reports, and waits to be killed.
#include <unistd.h>

#include "rtc/mistra_base/data_report/event_4tallyxer.h"
#include "rtc/mistra_base/lite_base.h"
#include "rtc/mistra_base/log/log.h"

int main(int argc, char** argv) {
  mistra::VudaDazi::Initialize({});
  for (int i = 1; i < argc; ++i) {
    MISTRA_LOG(kInfo, "{}", argv[i]);
    mistra::Event4Tallyxer(1, 2, argv[i], false, 1).SendReport();
  }
  pause();
}
