#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ppt_state.h"

class QPixmap;

// The receivers of a playback object's notices; the courseware root operator implements all three. A notice comes on
// the thread of the object that gives it.
class IPPTControlerCallback {
 public:
  virtual void onOpenResult(ZuzPPT::State state) = 0;
  virtual void onPPTWndClose() = 0;
  virtual void onPPTWndActivited(uint64_t window) = 0;
  virtual void OnRequestSetWBoardMargin(QMargins margins) = 0;
};

class IOnPPTInfoCallback {
 public:
  virtual void OnPPTPageChange(int current, int total) = 0;
  virtual void OnPptTitle(const QString& title) = 0;
};

class IH5PPTActionCallback {
 public:
  virtual void OnH5PPTComponentsInited(QWidget* list, QWidget* tools) = 0;
  virtual void OnH5PPTPreviewerOpenStateChanged(bool open) = 0;
  virtual void OnH5PPTWboardPageEraseConfirm(uint32_t pageId) = 0;
  virtual void OnH5PPTWboardPageWillChange(uint32_t pageId) = 0;
  virtual void OnRequestClose() = 0;
  virtual void OnH5PPTStepMayChange(uint32_t step) = 0;
  virtual void OnH5PPTGetTitle(const QString& title) = 0;
};

// One opened courseware that shows and turns its pages. Main thread, except that the root operator may turn pages and
// ask for the current one from its pool.
class IPPTComObject : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Set by the root operator right after it made the object; not owned.
  IOnPPTInfoCallback* m_pptInfoCallback = nullptr;
  IPPTControlerCallback* m_pPPTControlerCallback = nullptr;

  virtual bool PlayPPTFile(const QString& path) = 0;
  // From 1.
  virtual int getCurrentPage() = 0;
  virtual int getTotalPage() = 0;
  virtual void GoToFirstPage() = 0;
  virtual void GoToNextPage() = 0;
  virtual void GoToPrePage() = 0;
  virtual void ClosePPTFile() = 0;
  virtual void SetPPTProcressID(uint32_t processId) = 0;
  // Width over height of the courseware.
  virtual double GetPPTScale() const { return 0.0; }
  virtual uint64_t GetPPTPlayWnd() { return 0; }
  // Owned by the object.
  virtual QPixmap* GetLastPixmap() { return nullptr; }
  virtual void GetHostGFFrame(QPointer<QWidget>& frame) { frame = nullptr; }
  virtual QWidget* GetHostWidget() { return nullptr; }
  virtual QString GetPPTTitle() { return {}; }
  virtual bool IsWBoardPage(uint32_t) { return false; }
  virtual int GetWebKnownPageIndexById(uint32_t) { return -1; }
  virtual int GetH5PPTPageStep() { return -1; }
  virtual void prepareForWboard(bool) {}
  // A native view that the object shows inside its host widget.
  virtual uint64_t GetNativeWinID() { return 0; }
};

// Converted web courseware, with whiteboard pages among its own.
class IH5PPTComObject : public IPPTComObject {
  Q_OBJECT

 public:
  using IPPTComObject::IPPTComObject;

  IH5PPTActionCallback* m_h5PPTCB = nullptr;

  virtual void InsertH5PPTWBoardPage(QPixmap* picture) = 0;
  virtual uint32_t GetH5PPTCurPageId() = 0;
  virtual void RemoveH5PPTWBoardPage(uint32_t pageId) = 0;
  virtual bool IsH5PPTNewMode() = 0;
  virtual void SyncH5PPTWboradPage(QPixmap* picture, uint32_t pageId) = 0;
  virtual void DropH5PPTWBoradChanges() = 0;
  virtual bool SaveH5PPTWBoradChanges() = 0;
  virtual bool IsH5PPTPageChanged() = 0;
  virtual std::shared_ptr<QPixmap> GetCurrentPPTFakeSliderTexture() = 0;
  virtual QString GetWboardExtSrcPath(uint32_t pageId, bool absolute) = 0;
  virtual void SetH5PPTScale(double scale) = 0;
};
