#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ppt_com_object.h"

// What the courseware tab hears of a web courseware, in order.
struct H5Tab : IOnPPTInfoCallback, IH5PPTActionCallback {
  std::vector<std::pair<int, int>> pages;
  std::vector<uint32_t> steps;
  std::vector<QString> titles;
  void OnPPTPageChange(int current, int total) override { pages.emplace_back(current, total); }
  void OnPptTitle(const QString&) override {}
  void OnH5PPTComponentsInited(QWidget*, QWidget*) override {}
  void OnH5PPTPreviewerOpenStateChanged(bool) override {}
  void OnH5PPTWboardPageEraseConfirm(uint32_t) override {}
  void OnH5PPTWboardPageWillChange(uint32_t) override {}
  void OnRequestClose() override {}
  void OnH5PPTStepMayChange(uint32_t step) override { steps.push_back(step); }
  void OnH5PPTGetTitle(const QString& title) override { titles.push_back(title); }
};
