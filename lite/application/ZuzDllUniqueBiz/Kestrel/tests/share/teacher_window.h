#pragma once

#include <QWidget>

#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"

// The teacher's classroom window of a class that has not begun, over a room that does nothing unless a test gives it
// a double of its own.
class TeacherWindowTest : public KestrelTest {
 protected:
  TeacherWindowTest();

  CCoreClassControllerBase* classroom_ = nullptr;
  QWidget* window_ = nullptr;
};
