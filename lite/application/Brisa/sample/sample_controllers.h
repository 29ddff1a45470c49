#pragma once

// The controller pattern in its smallest form; the client creates none of these. See ShareDllBase/README.md.

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"

class ISampleCoreController {
 protected:
  ~ISampleCoreController() = default;
};

class IUISampleController {
 public:
  static constexpr char xtml[] = ":/sample/UIController/SampleController.ui";

 protected:
  ~IUISampleController() = default;
};

class IUISampleWinController {
 public:
  static constexpr char xtml[] = ":/sample/UIWinController/SampleWinController.ui";

 protected:
  ~IUISampleWinController() = default;
};

// A classroom controller without a window.
class CSampleCoreController : public CCoreClassControllerBase, public ISampleCoreController {
  Q_OBJECT

 public:
  using CCoreClassControllerBase::CCoreClassControllerBase;
};

// The controller of a part of a window.
class CUISampleController : public CUIClassControllerBase, public IUISampleController {
  Q_OBJECT

 public:
  using CUIClassControllerBase::CUIClassControllerBase;
};

// The controller of a whole window.
class CUISampleWinController : public CUIClassControllerBase, public IUISampleWinController {
  Q_OBJECT

 public:
  using CUIClassControllerBase::CUIClassControllerBase;
};
