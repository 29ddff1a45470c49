#pragma once

enum SharingCameraType : int {
  SharingCamera_None = 0,
  SharingCamera_Local = 1,
  SharingCamera_Phone = 2,  // This and the next are fed by the application.
  SharingCamera_External = 3,
};

namespace Zuz {

enum CameraPreviewBizType : int {
  CameraPreview_None = 0,
  CameraPreview_Common = 1,
  CameraPreview_ScreenPip = 2,  // This and the next float over a shared screen.
  CameraPreview_HeadSticker = 3,
};

// How a picture is laid into its widget. It is always centred and keeps its aspect.
enum RenderMode : int { RenderMode_OneToOne = 0, RenderMode_Fit = 1, RenderMode_Fill = 2 };

}  // namespace Zuz
