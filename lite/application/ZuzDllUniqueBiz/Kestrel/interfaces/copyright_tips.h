#pragma once

// The course's copyright line, scrolling once across a dark bar over the student's video when it is first known and
// every quarter of an hour while the class runs. Main thread.
class IUIStuCopyRightTipsController {
 protected:
  ~IUIStuCopyRightTipsController() = default;
};
