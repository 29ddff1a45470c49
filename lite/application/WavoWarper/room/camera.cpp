/*
 * Runs the camera picture in three ways: a preview through the SDK's device test, a share that is
 * published to the room, and frames that the client captures itself. The preview and the share
 * move m_ZuzCameraState between closed, previewing and sharing, and each expects to be stopped by
 * its own counterpart. External capture keeps a separate flag and passes each frame through the
 * common processing before it is sent.
 */
#include "lite/application/WavoWarper/room/wavo_video_room.h"

using namespace mistra;

bool CWavoVideoRoom::StartPreviewCamera(IVideoRenderCallback* render, bool unprocessed) {
  // The renderer and the state are set before the device test starts, because pictures may arrive
  // as soon as it does.
  m_localRenderers.BindRender(m_ownUserId.Get(), WavoVideoStreamTypeBig, render);
  m_ZuzCameraState = Camera_Previewing;
  m_processesPreview = !unprocessed;
  ZUZ_REQUIRE(getWavoCloud()->getDeviceManager(), false);
  if (getWavoCloud()->getDeviceManager()->startCameraDeviceTest(this) == 0) return true;
  // The test did not start, so the state goes back to closed and a later share finds the camera
  // free.
  m_ZuzCameraState = Camera_Closed;
  m_processesPreview = false;
  return false;
}

bool CWavoVideoRoom::StopPreviewCamera() {
  ZUZ_CHECK(m_ZuzCameraState == Camera_Previewing);
  m_ZuzCameraState = Camera_Closed;
  m_processesPreview = false;
  ZUZ_REQUIRE(getWavoCloud()->getDeviceManager(), false);
  if (getWavoCloud()->getDeviceManager()->stopCameraDeviceTest() != 0) return false;
  ReportOperation(WM_ON_CAMERA_OPERATION, 0, 0);
  return true;
}

int CWavoVideoRoom::Share_StartShareCamera_3(IVideoRenderCallback* render) {
  ZUZ_CHECK(m_ZuzCameraState == Camera_Closed);
  m_ZuzCameraState = Camera_Shareing;
  m_processesPreview = false;
  m_localRenderers.BindRender(m_ownUserId.Get(), WavoVideoStreamTypeBig, render);
  // The view is left empty, since the pictures are drawn by the renderer bound above.
  getWavoCloud()->startLocalPreview(VykView{});
  getWavoCloud()->muteLocalVideo(WavoVideoStreamTypeBig, false);
  ReportOperation(WM_ON_CAMERA_OPERATION, 0, 1);
  NotifyOwnUpdate(Zuz::EVENT_ID_HAS_CAMERA_VIDEO);
  return 0;
}

int CWavoVideoRoom::Share_StopShareCamera_3() {
  ZUZ_CHECK(m_ZuzCameraState == Camera_Shareing);
  m_ZuzCameraState = Camera_Closed;
  getWavoCloud()->stopLocalPreview();
  ReportOperation(WM_ON_CAMERA_OPERATION, 0, 0);
  NotifyOwnUpdate(Zuz::EVENT_ID_NO_CAMERA_VIDEO);
  m_localRenderers.RemoveRender(m_ownUserId.Get(), WavoVideoStreamTypeBig);
  return 0;
}

bool CWavoVideoRoom::EnableExternalCapture(bool enable) {
  m_externalFrameSize.Set({0, 0});
  m_isEnableExternalCapture = enable;
  getWavoCloud()->enableCustomVideoCapture(WavoVideoStreamTypeBig, enable);
  // The task reads the flag when it runs, not when it is posted. Switching on and off again at
  // once therefore reports "no camera video" twice and never a stale "has".
  Post(0, [this] {
    NotifyOwnUpdate(m_isEnableExternalCapture ? Zuz::EVENT_ID_HAS_CAMERA_VIDEO : Zuz::EVENT_ID_NO_CAMERA_VIDEO);
  });
  return true;
}

bool CWavoVideoRoom::FillExternalCaptureFrame(void* i420, int length, QSize size) {
  ZUZ_REQUIRE(m_isEnableExternalCapture, false);
  // The client's hook trusts the size.
  const int64_t pixels = int64_t{size.width()} * size.height();
  ZUZ_REQUIRE(i420 && !size.isEmpty() && length >= pixels + pixels / 2, false);
  WavoVideoFrame frame{.videoFormat = WavoVideoPixelFormat_I420,
                       .bufferType = WavoVideoBufferType_Buffer,
                       .data = static_cast<char*>(i420),
                       .length = uint32_t(length),
                       .width = uint32_t(size.width()),
                       .height = uint32_t(size.height()),
                       .timestamp = getWavoCloud()->generateCustomPTS()};
  m_externalFrameSize.Set(size);
  // Source and target are the same frame, so what is sent below is the processed picture.
  doPreProcressVideoFrame(AVStream_Camera, &frame, &frame, false);
  getWavoCloud()->sendCustomVideoData(WavoVideoStreamTypeBig, &frame);
  return true;
}

void CWavoVideoRoom::SetBeautyStyle(int style, unsigned beauty, unsigned whiteness, unsigned ruddiness) {
  getWavoCloud()->setBeautyStyle(WavoBeautyStyle(style), beauty, whiteness, ruddiness);
}
