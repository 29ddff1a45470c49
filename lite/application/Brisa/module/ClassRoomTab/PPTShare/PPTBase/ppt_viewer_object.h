#pragma once

#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ppt_com_object.h"

// The viewer program's object. No viewer program runs here: it fails to play and answers nothing.
class CPPTViewerObject : public IPPTComObject {
 public:
  explicit CPPTViewerObject(QObject* parent = nullptr);

  bool PlayPPTFile(const QString&) override { return false; }
  int getCurrentPage() override { return 0; }
  int getTotalPage() override { return 0; }
  void GoToFirstPage() override {}
  void GoToNextPage() override {}
  void GoToPrePage() override {}
  void ClosePPTFile() override {}
  void SetPPTProcressID(uint32_t) override {}
};
