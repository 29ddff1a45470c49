#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/BeginClassEnvironmentCheck/check_items.h"

#include "lite/framework/edubase/edudebug/format.h"
#include "lite/framework/edubase/platform/process_util.h"

namespace CheckBrain {
namespace {

constexpr int kFirstSampleMs = 2000;
constexpr int kSampleEveryMs = 500;
constexpr int kDiscardedSamples = 5;

}  // namespace

void CCpuAndMemoryCheck::OnStart() {
  sampleCount = 0;
  Post(kFirstSampleMs);
}

// Each sample covers the time since the one before, so only the last one, over half a second, is judged.
void CCpuAndMemoryCheck::OnPost() {
  const int usage = BaseLib::PlatformUtil::GetCurrentCPUUsagePrencent();
  if (sampleCount++ < kDiscardedSamples) return Post(kSampleEveryMs);

  QString text;
  if (usage > kMostCpuPercent) {
    text += zuzSprintfSafeFmt("CPU过高({}%)", usage);
    failed = true;
  }
  // A failed query leaves both at 0, and then memory is not judged.
  uint64_t total = 0;
  uint64_t available = 0;
  BaseLib::PlatformUtil::QueryComputerMemoryState(total, available);
  if (total != 0 && available < kLeastAvailableBytes) {
    text += zuzSprintfSafeFmt(" 内存紧张(可用{}MB)", available >> 20);
    failed = true;
  }
  if (failed) {
    text += ",请关闭无关软件";
    return Finish(CZuzEvnCheckItemCtrl::EvnCheck_Fail, text);
  }
  Finish(CZuzEvnCheckItemCtrl::EvnCheck_Pass, zuzSprintfSafeFmt("CPU使用率{}% 可用内存{}GB", usage, available >> 30));
}

}  // namespace CheckBrain
