// Pushes, and the subscription to those of the open class.

#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/module/core/CefInitAndTinyChannel/tiny_channel_controller.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/channels.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

// A push joins those of the messaging channel, so that its listeners need not know which road it took.
void CInitTinyChannelCoreController::OnRecivedPush(const QString& json) {
  const std::string text = json.toStdString();
  TellWebPushArrived(text);
  const std::optional<Zuz::Tiny::Push> push = Zuz::Tiny::ParsePush(text);
  if (!push) return;
  if (!push->json) {
    if (!m_setNoBizBuffPushCmds.insert(push->cmd).second) return;
    return AddSample({.state = Zuz::Report::Quality::kStateFailure,
                      .cmd = push->cmd,
                      .traceId = push->traceId,
                      .eventName = "push_no_bizbuf"});
  }
  const std::string frame = Zuz::Core::OnWebPushMessage(this, push->seq, push->traceId, push->cmd, *push->json);
  if (frame.empty()) return;
  const auto dispatch = [this, frame] {
    if (auto* messaging = FindController<IJorumCoreController>()) messaging->DispathPushFromTiny(frame);
  };
  BaseLib::Base::PostDelayInMainThread(this, 0, dispatch, "CInitCefAndTinyChannelCoreController::OnRecivedPush main");
}

void CInitTinyChannelCoreController::NotifyClassRoomInfo(bool entered, unsigned termId) {
  ZUZ_REQUIRE(m_ptrTinyWebKit);
  m_termid = entered ? termId : 0;
  if (entered) {
    ZUZ_INFO("NotifyTinyEnterClassRoom");
    return EnableReliableAndRoomFilterSub();
  }
  m_vecTermIds.clear();
  Json::Value param;
  param["roomId"] = "";
  CallTinySdkApi("disableReliable", param);
}

void CInitTinyChannelCoreController::OnMergedLessonsInfoUpdate(
    const IMergedLessonsInfoCoreControllerForD12Teacher::Evt_OnMergedLessonsInfoUpdate& e) {
  ZUZ_INFO("OnMergedLessonsInfoUpdate");
  m_vecTermIds.assign(e.termIds.begin(), e.termIds.end());
  ZUZ_ASSERT(std::find(m_vecTermIds.begin(), m_vecTermIds.end(), m_termid) != m_vecTermIds.end());
  EnableReliableAndRoomFilterSub();
}

void CInitTinyChannelCoreController::EnableReliableAndRoomFilterSub() {
  ZUZ_INFO("[EnableReliableAndRoomFilterSub]tinyok={}", m_bTinyOk);
  if (std::ranges::count(m_vecTermIds, m_termid) == 0) m_vecTermIds.push_back(m_termid);
  if (!m_bTinyOk) return;
  Json::Value param;
  if (Zuz::Core::IsAppForD12Teacher()) {
    for (const Json::UInt64 termId : m_vecTermIds) param["roomIds"].append(termId);
    CallTinySdkApi("enableReliable", param);
    param["replace"] = true;
    CallTinySdkApi("roomFitlerSub", param);
  } else {
    param["roomId"] = std::to_string(m_termid);
    param["labels"][0]["key"] = "roomId";
    param["labels"][0]["value"] = param["roomId"];
    CallTinySdkApi("enableReliable", param);
  }
}
