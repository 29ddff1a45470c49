#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ppt_com_object.h"

// What the courseware tab hears of a web courseware, in order.
struct H5Tab : IOnPPTInfoCallback, IH5PPTActionCallback {
  std::vector<std::pair<int, int>> pages;
  std::vector<uint32_t> steps;
  std::vector<QString> titles;
  QPointer<QWidget> list;
  QPointer<QWidget> tools;
  std::vector<bool> previewerStates;
  std::vector<uint32_t> eraseRequests;
  std::vector<uint32_t> whiteboardsLeft;
  void OnPPTPageChange(int current, int total) override { pages.emplace_back(current, total); }
  void OnPptTitle(const QString&) override {}
  void OnH5PPTComponentsInited(QWidget* pageList, QWidget* toolsStrip) override {
    list = pageList;
    tools = toolsStrip;
  }
  void OnH5PPTPreviewerOpenStateChanged(bool open) override { previewerStates.push_back(open); }
  void OnH5PPTWboardPageEraseConfirm(uint32_t pageId) override { eraseRequests.push_back(pageId); }
  void OnH5PPTWboardPageWillChange(uint32_t pageId) override { whiteboardsLeft.push_back(pageId); }
  void OnRequestClose() override {}
  void OnH5PPTStepMayChange(uint32_t step) override { steps.push_back(step); }
  void OnH5PPTGetTitle(const QString& title) override { titles.push_back(title); }
};
