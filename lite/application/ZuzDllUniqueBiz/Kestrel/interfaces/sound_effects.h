#pragma once

// The teacher's sound-effect list: the built-in effects and the teacher's own files, each played into the class's
// published audio with a click. Main thread.
class IUIClassSoundEffectWndController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Teacher/SoundEffect/ClassSoundEffectWnd.ui";

  // Leaves a window docked into the classroom where it is.
  virtual void ShowWnd() = 0;

 protected:
  ~IUIClassSoundEffectWndController() = default;
};
