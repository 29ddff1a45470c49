#include "lite/application/eduwidgets/controller/web_ctrl_widget.h"

#include <QHBoxLayout>
#include <QLibrary>

#include "lite/framework/edubase/edudebug/check.h"

std::function<QWidget*()> ZuzWebCtrlWidget::s_CreateZuzWebWiget;

ZuzWebCtrlWidget::ZuzWebCtrlWidget(QWidget* parent) : ZuzControllerWidget(parent) {
  // Windows are meant to get their web views from a controller.
  ZUZ_FAULT();
  setupWeb();
}

void ZuzWebCtrlWidget::SetWebCreateFactory(std::function<QWidget*()> create) { s_CreateZuzWebWiget.swap(create); }

void ZuzWebCtrlWidget::setupWeb() {
  m_webWidget = s_CreateZuzWebWiget ? s_CreateZuzWebWiget() : CreateFromLibrary();
  if (!m_webWidget) return;
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_webWidget);
}

QWidget* ZuzWebCtrlWidget::CreateFromLibrary() {
  auto* library = new QLibrary("VykCobalt", this);
  if (!library->load()) return nullptr;
  const auto create = reinterpret_cast<QWidget* (*)(QWidget*)>(library->resolve("createWebWidget"));
  const auto polish = reinterpret_cast<void (*)(QWidget*)>(library->resolve("polishWebWidget"));
  QWidget* view = create && polish ? create(this) : nullptr;
  if (view) polish(view);
  return view;
}
