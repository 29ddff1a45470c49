#pragma once

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/ShareDllBase/ui_controller_mixin.h"
#include "lite/framework/edubase/context/class_factory.h"

// The base of a window's controller in any context. One that overrides OnUnInitController calls the base, or its
// window stays open when the context goes.
class CUIControllerBase : public __CUIControllerBaseImpl__, public CCoreControllerBase {
 public:
  explicit CUIControllerBase(QWidget* host, QObject* parent = nullptr)
      : __CUIControllerBaseImpl__(host, this), CCoreControllerBase(parent) {}

  void __OnInitControllerForUIInternal__() override;
  void OnUnInitController() override;
};

// The same in a classroom, whose windows are deleted with it and not merely closed.
class CUIClassControllerBase : public __CUIControllerBaseImpl__, public CCoreClassControllerBase {
 public:
  explicit CUIClassControllerBase(QWidget* host, QObject* parent = nullptr)
      : __CUIControllerBaseImpl__(host, this), CCoreClassControllerBase(parent) {}

  void __OnInitControllerForUIInternal__() override;
  void OnUnInitController() override;
};
