#pragma once

#include <QPointer>

#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ppt_com_object.h"

namespace platform::preview {
class View;
}

// A Keynote or Pages file, shown by the preview view in a host widget of its own. The view pages the document itself,
// so the object counts no pages. Main thread.
class CKeynotePageLogic : public IPPTComObject {
  Q_OBJECT

 public:
  CKeynotePageLogic(QObject* parent, int unused);
  ~CKeynotePageLogic() override;

  // Always true: the view tells in its own text when the file cannot be shown.
  bool PlayPPTFile(const QString& path) override;
  int getCurrentPage() override { return 0; }
  int getTotalPage() override { return 0; }
  void GoToFirstPage() override {}
  void GoToNextPage() override {}
  void GoToPrePage() override {}
  void ClosePPTFile() override;
  void SetPPTProcressID(uint32_t) override {}
  double GetPPTScale() const override;
  uint64_t GetPPTPlayWnd() override;
  void GetHostGFFrame(QPointer<QWidget>& frame) override { frame = m_pHostWidget; }
  QWidget* GetHostWidget() override { return m_pHostWidget.data(); }
  uint64_t GetNativeWinID() override { return m_nativeWinID; }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;

  QPointer<QWidget> m_pHostWidget;
  uint64_t m_nativeWinID = 0;
  // The view is a window of its own until the root operator puts it inside the host, which then owns it with Qt's
  // parent ownership; the object deletes it when nothing else did.
  QPointer<platform::preview::View> preview_;
};
