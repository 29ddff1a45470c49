#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/interfaces/quickly_living.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

// The class that must enter through the SDK the next time; it outlives the controller, because the class restarts
// with new controllers.
int g_forceDowngradeTermid = 0;

}  // namespace

// Decides whether a student watches the class through live-stream pages or the real-time room, and keeps the stream
// addresses that the room's authorisation hands out. A teacher or manager never watches through pages. Main thread.
class CQuicklyLivingCoreController : public CCoreClassControllerBase, public IQuicklyLivingCoreController {
 public:
  bool IsQuicklyLivingMode() override {
    return !IsForTeacherOrMgr() && m_streamType != Zuz::kStreamNotSet && m_streamType != Zuz::kStreamSdk;
  }
  void SetStreamType(Zuz::StreamType type) override { m_streamType = type; }
  int GetForceDowngradeCtxID() override { return g_forceDowngradeTermid; }
  void ResetForceFlag() override { g_forceDowngradeTermid = 0; }

  void UpdateLivingStreamsToLocalCache(const ZuzEnterRoomSignExtInfo::QuicklyLivingInfo& streams,
                                       UpdateType type) override {
    if (!IsQuicklyLivingMode()) return ZUZ_INFO("已降级SDK模式，忽略此次zaz流更新");
    m_livingInfo.streamType = streams.streamType;
    if (type == kUpdateAll || type == kUpdateTeachers) {
      m_livingInfo.teaMainUrls = streams.teaMainUrls;
      m_livingInfo.teaAuxUrls = streams.teaAuxUrls;
      m_livingInfo.stuAuxUrls = streams.stuAuxUrls;
    }
    if (type == kUpdateAll || type == kUpdateStudents) m_livingInfo.stuMainUrls = streams.stuMainUrls;
  }

 private:
  Zuz::StreamType m_streamType = Zuz::kStreamNotSet;
  ZuzEnterRoomSignExtInfo::QuicklyLivingInfo m_livingInfo;
};

ZUZ_REGISTER_CORE_CONTROLLER(CQuicklyLivingCoreController, IQuicklyLivingCoreController);
