#pragma once

#include "lite/framework/edubase/base/function.h"

class QWidget;

// The teacher's camera settings: a button in the classroom window whose pop-up panel sets the virtual background,
// basic beautification, colour enhancement, contrast, the picture style and the advanced beauty. Every change goes
// to the camera at once; the levels are stored. Main thread.
class IUIPIPAndBeautifyBtnController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Teacher/PIPAndBeautify/PIPAndBeautifyController.ui";

  // Applies the stored settings to the camera, and to the panel's controls when asked.
  virtual void SyncConfigToUIAndVideo(bool updateControls) = 0;
  // Whether the person-segmentation components are installed and start; tells the user why not unless `silent`.
  virtual bool IsVqnVirtualBackgrounPluginReady(bool silent) = 0;
  // The same check without a word, applying the chosen background when the components are ready.
  virtual void PreLoadVqnPlugin() = 0;
  virtual void TransparentForMouseEvents(bool transparent) = 0;
  virtual QWidget* GetHostButton() = 0;

 protected:
  ~IUIPIPAndBeautifyBtnController() = default;
};

// The advanced beauty of the camera panel, by the optional beauty plug-in: 23 options in four groups, presets and a
// rating of what beautification costs a frame. Main thread, but for the camera frames it processes.
class IUIAdvancedBeautifyController {
 public:
  virtual void EnableAdvancedBeautify(bool enable) = 0;
  // Installs and loads the plug-in; `onLoaded` runs each time it is loaded and the panel is built, never on failure.
  virtual void CheckPluginStateCallbackIfSuccess(CZuzFunction<void()> onLoaded) = 0;
  // Whether any stored option differs from its default.
  virtual bool HasUsedBeauty() = 0;

 protected:
  ~IUIAdvancedBeautifyController() = default;
};

// Non-zero while the effects that were reduced during a class still owe the teacher their after-class notice:
// 0 none, 1 reduced and the notice pending, 2 shown.
extern int g_isCPUHightAndCloseMeiYanEffect;
