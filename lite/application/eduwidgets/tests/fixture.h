/*
 * Builds frames in the window loader's order: the properties are set first, then onLoaded runs, so
 * a property set later is not part of the load.
 */
#pragma once

#include <gtest/gtest.h>

#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/platform/tests/desktop_test.h"

using Frame = CZuzRootWindowWidget;

inline std::unique_ptr<Frame> LoadedFrame(const QVariantMap& properties = {}, QWidget* parent = nullptr) {
  auto frame = std::make_unique<Frame>(parent);
  for (const QString& name : properties.keys()) frame->setProperty(name.toUtf8(), properties[name]);
  frame->onLoaded({});
  return frame;
}
