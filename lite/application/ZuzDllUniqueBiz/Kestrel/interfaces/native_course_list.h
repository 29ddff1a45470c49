#pragma once

// A D12 teacher's courses in native widgets. Nothing in the client opens it.
class IUISimpleNativeCourseListController {
 public:
  static constexpr char xtml[] =
      ":/ForZuz/GolobalControllers/CourseListWnd/SimpleNativeCourseList/SimpleNativeCourseList.ui";

 protected:
  ~IUISimpleNativeCourseListController() = default;
};
