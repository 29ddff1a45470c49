#pragma once

// The classroom's settings window: camera, microphone and speaker, their previews, and the class options. At most
// one in a classroom context; closing it only hides it. Main thread.
class IUIClassRoomSettingWndController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Share/ClassRoomSetting/ClassRoomSettingwndController.ui";

  // Which choice label FlashSelectTips flashes.
  enum TipsType : int { TipsType_Camera = 0, TipsType_Mic = 1, TipsType_Speaker = 2 };

  // Shows the window once out of sight, so that it is realised before it is needed.
  virtual void PreLoadWnd() = 0;
  // The page number is not consulted: there is one page.
  virtual void ShowWnd(int page) = 0;
  // As the preview button does: starts the camera preview, or stops it if it runs.
  virtual void StartCameraPreview() = 0;
  // Points the user to where a device is chosen.
  virtual void FlashSelectTips(TipsType type) = 0;
  // The window hands out no capture parameters, so this answers false and leaves its outputs alone.
  virtual bool GetCameraOpenParam(unsigned& width, unsigned& height, unsigned& frameRate) = 0;

 protected:
  ~IUIClassRoomSettingWndController() = default;
};
