/*
 * Joins a second room through a sub cloud created from the host's cloud, and relays its events and
 * frames to the host's callbacks. Entering creates the sub cloud, registers this object on it and
 * then joins; leaving exits and gives the cloud back to the same host. The sub cloud pointer marks
 * whether a room is held, so it guards both a second entry and the relaying of user events.
 */
#include "lite/application/WavoWarper/sub_video_room.h"

#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/trace.h"

using namespace mistra;

bool CWavoSubVideoRoom::EnterSubVideoRoom(IWavoCloud* pHost, const WavoParams& params,
                                          std::function<void()> onEntered) {
  ZUZ_REQUIRE(pHost, false);
  m_pHost = pHost;
  ZUZ_REQUIRE(m_wavoSubCloud == nullptr, false);
  m_wavoSubCloud = pHost->createSubCloud();
  ZUZ_REQUIRE(m_wavoSubCloud, false);
  // Stored, like the callback below, before the room is entered, so that the answer finds both in
  // place.
  m_fnOnEntered = std::move(onEntered);
  m_wavoSubCloud->addCallback(this);
  m_wavoSubCloud->enterRoom(params, WavoAppSceneLive);
  ZUZ_INFO("Wavo SubRoom EnterParam: businessInfo:{} sdkAppId:{} roomId:{} role:{}", params.businessInfo,
           params.sdkAppId, params.roomId, params.role);
  return true;
}

void CWavoSubVideoRoom::ExitRoom() {
  if (!m_wavoSubCloud) return;
  ZUZ_INFO("Wavo SubRoom call exit room");
  m_wavoSubCloud->exitRoom();
  // The pointer is cleared before the host destroys the cloud, so anything called meanwhile finds
  // no sub room. A repeated exit then returns at once.
  m_pHost->destroySubCloud(std::exchange(m_wavoSubCloud, nullptr));
}

void CWavoSubVideoRoom::onError(VykMistraError code, const char* message, void* extraInfo) {
  if (!m_pHostCallback) return;
  ZUZ_INFO("Wavo SubRoom onError:{} {} ", code, message);
  m_pHostCallback->onError(code, message, extraInfo);
}

void CWavoSubVideoRoom::onEnterRoom(int result) {
  // A refused entry is not passed on here, and the sub cloud stays until ExitRoom. Until then
  // another entry returns false.
  if (result < 0) return;
  ZUZ_INFO("Wavo SubRoom onEnterRoom:{} ", result);
  if (m_fnOnEntered) m_fnOnEntered();
}

void CWavoSubVideoRoom::onExitRoom(int reason) { ZUZ_INFO("Wavo SubRoom onExitRoom:{}", reason); }

void CWavoSubVideoRoom::onUserVideoAvailable(const char* userId, bool available) {
  ZUZ_REQUIRE(m_wavoSubCloud && m_pHostCallback);
  ZUZ_INFO("Wavo SubRoom onUserVideoAvailable:{} avaliable:{}", userId, available);
  // Registered before the host hears of the user, so that frames have a receiver if the host
  // starts the video from within the call.
  ReceiveFramesOf(userId);
  m_pHostCallback->onUserVideoAvailable(userId, available);
}

void CWavoSubVideoRoom::onUserSubStreamAvailable(const char* userId, bool available) {
  ZUZ_REQUIRE(m_wavoSubCloud && m_pHostCallback);
  ReceiveFramesOf(userId);
  m_pHostCallback->onUserSubStreamAvailable(userId, available);
}

void CWavoSubVideoRoom::ReceiveFramesOf(const char* userId) {
  // Frames come to this object first, and onRenderVideoFrame hands them to the host.
  m_wavoSubCloud->setRemoteVideoRenderCallback(userId, WavoVideoPixelFormat_I420, WavoVideoBufferType_Buffer, this);
}

void CWavoSubVideoRoom::onConnectionLost() { ZUZ_INFO("Wavo SubRoom onConnectionLost"); }

void CWavoSubVideoRoom::onTryToReconnect() { ZUZ_INFO("Wavo SubRoom onTryToReconnect"); }

void CWavoSubVideoRoom::onConnectionRecovery() { ZUZ_INFO("Wavo SubRoom onConnectionRecovery"); }

void CWavoSubVideoRoom::onRenderVideoFrame(const char* userId, WavoVideoStreamType type, WavoVideoFrame* frame) {
  ZUZ_REQUIRE(m_pHostRenderCallback);
  m_pHostRenderCallback->onRenderVideoFrame(userId, type, frame);
}
