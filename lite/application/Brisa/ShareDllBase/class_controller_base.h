#pragma once

#include "lite/framework/edubase/context/class_controller_mixin.h"
#include "lite/framework/edubase/context/core_controller_base.h"

// The base of the core controllers that live in a classroom.
class CCoreClassControllerBase : public CCoreControllerBase, public __CCoreClassControllerBaseImpl__ {
 public:
  explicit CCoreClassControllerBase(QObject* parent = nullptr)
      : CCoreControllerBase(parent), __CCoreClassControllerBaseImpl__(this) {}
};
