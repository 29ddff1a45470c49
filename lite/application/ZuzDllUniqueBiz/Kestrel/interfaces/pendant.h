#pragma once

// The promotional picture that the service may hang beside the student's interaction buttons for the course's
// categories: hidden until its picture is ready, it follows its link when clicked and is acknowledged on every
// exposure, click and close. Main thread.
class IUIStuMurexPendantController {
 public:
  enum ActionType : int { kExposure = 1, kClick = 2, kClose = 3 };

 protected:
  ~IUIStuMurexPendantController() = default;
};
