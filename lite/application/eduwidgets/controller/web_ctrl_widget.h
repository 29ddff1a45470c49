#pragma once

#include <functional>

#include "lite/application/eduwidgets/controller/controller_widget.h"

// The place for a web view, which is made at construction.
class ZuzWebCtrlWidget : public ZuzControllerWidget {
  Q_OBJECT

 public:
  explicit ZuzWebCtrlWidget(QWidget* parent = nullptr);

  // Without one, the view comes from the library "VykCobalt", if there is such a library.
  static void SetWebCreateFactory(std::function<QWidget*()> create);

  // May be null.
  QWidget* webWidget() const { return m_webWidget; }

 private:
  void setupWeb();
  QWidget* CreateFromLibrary();

  static std::function<QWidget*()> s_CreateZuzWebWiget;
  QWidget* m_webWidget = nullptr;
};
