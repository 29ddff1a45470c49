#pragma once

#include <QMargins>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>
#include <mutex>

#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ppt_com_object.h"

class CPPTWndControler;

// What the courseware sharing tab hears of the courseware it shows. Called on the main thread unless said otherwise.
class IPPTRootOperatorCallBack {
 public:
  // `text` is empty from the operator; `pages` is 0 where no count is known.
  virtual void OnOpenStateChange(ZuzPPT::State state, QString text, int32_t pages) = 0;
  virtual void OnPPTWndClosed() = 0;
  virtual void OnPPTWndActivited() = 0;
  virtual void OnGetPPTCurrentPage(int32_t current, int32_t total) = 0;
  virtual void OnH5PPTComponentsInited(QWidget*, QWidget*) {}
  virtual void OnH5PPTPagesPreviewerOpenStateChanged(bool) {}
  virtual void OnH5PPTWboardPageEraseConfirm(uint32_t) {}
  virtual void OnH5PPTWboardPageWillChange(uint32_t) {}
  virtual void OnH5PPTStepMayChange(uint32_t) {}
  virtual void OnH5PPTGetTitle(const QString& title) = 0;
  // True makes checkUserIsPlayingPPT answer false without asking the window controller.
  virtual bool OncheckUserNowOpenPPTFile() { return false; }
  virtual void OnRequestSetWBoardMargin(QMargins margins) = 0;
};

// The callback of the operator initialised last. Main thread.
extern IPPTRootOperatorCallBack* g_pCallBack;

namespace ZuzPPT {
// Tells the latest operator's tab of a state with a message, in a later turn of the main loop. Any thread.
void PPTOutputLog(const QString& text, State state, void* unused);
}  // namespace ZuzPPT

// The one object through which the courseware tab shows a courseware: it makes the playback object for the kind of
// courseware, keeps it as the current one, has its play window shared, and passes the object's notices on to the tab.
// The tab calls it on the main thread; page turns and page queries run on the pool unless the current kind needs them
// on the caller's thread.
class CPPTRootOperator : public QObject,
                         public IPPTControlerCallback,
                         public IOnPPTInfoCallback,
                         public IH5PPTActionCallback {
 public:
  CPPTRootOperator(QObject* parent, int contextId);
  ~CPPTRootOperator() override;

  void Init(IPPTRootOperatorCallBack* callback);
  void UnInit();
  bool Close();
  bool IsUnInited();

  bool OpenKeyNotePage(const QString& path, QPointer<QWidget>& host);
  // An online slide document, or the PDF viewer plug-in's page; the host is its web view.
  bool OpenPPTByWebDoc(const QString& url, QPointer<QWidget>& host);
  // A converted web courseware's page; the frame is its web view. Its pages turn on the caller's thread.
  bool OpenPPTByH5Web(const QString& path, QPointer<QWidget>& frame);
  bool OpenPPTByOfficeInComObj(const QString& path);
  bool OpenPPTByWPSInComObj(const QString& path);
  bool OpenPPTByOfficeInCmd(const QString& path);
  bool OpenPPTByWPSInCmd(const QString& path);
  bool OpenPPTByPPTViewerInCmd(const QString& path);
  bool OpenPPTByOfficePPTViewer(const QString& path);
  bool checkUserIsPlayingPPT(const QString& path);

  void NextPage();
  void PrePage();
  // The answer comes as OnGetPPTCurrentPage on the main thread.
  void GetCurrentPage();
  int GetCurrentPageInMain();
  int GetTotalPage();
  bool IsWBoardPage(uint32_t pageId);

  uint64_t GetPPTPlayWnd();
  // The object that shows the current courseware; null before the first open.
  IPPTComObject* GetCurrentComObject() const { return m_ComObject.get(); }
  QPixmap* GetLastPixmap();
  // The host widget's place on the screen; the null rectangle without one.
  QRect GetHostWidgetRect(bool inDevicePixels);
  uint64_t getHostWnd();
  int GetOfficeVer();
  bool IsWPSInstall();
  bool IsPPTViewerExeMode();
  bool IsPPTZoqDocMode();
  bool IsOfficePPTComMode() { return false; }
  double GetPPTScale();

  void InsertH5PPTWBoardPage(QPixmap* picture);
  void RemoveH5PPTWBoardPage(uint32_t pageId);
  uint32_t GetH5PPTCurPageId();
  bool IsNewH5PPTMode();
  void SyncH5PPTWboardPage(QPixmap* picture, uint32_t pageId);
  void DropH5PPTWBoradChanges();
  bool SaveH5PPTWBoradChanges();
  bool IsH5PPTPageChanged();
  std::shared_ptr<QPixmap> GetCurrentPPTFakeSliderTexture();
  void SetH5PPTScale(double scale);
  QString GetWboardExtSrcPath(uint32_t pageId, bool absolute);
  int GetWebKnownPageIndexById(uint32_t pageId);
  int GetH5PPTPageStep();

  void PrepareWKWebViewForWboard(bool prepare);
  void DirectHostToWin(uint64_t window, bool flag);
  void doOnPPTWndClose();

  // IPPTControlerCallback
  void onOpenResult(ZuzPPT::State state) override;
  void onPPTWndClose() override;
  void onPPTWndActivited(uint64_t window) override;
  void OnRequestSetWBoardMargin(QMargins margins) override;
  // IOnPPTInfoCallback
  void OnPPTPageChange(int current, int total) override;
  void OnPptTitle(const QString& title) override;
  // IH5PPTActionCallback
  void OnH5PPTComponentsInited(QWidget* list, QWidget* tools) override;
  void OnH5PPTPreviewerOpenStateChanged(bool open) override;
  void OnH5PPTWboardPageEraseConfirm(uint32_t pageId) override;
  void OnH5PPTWboardPageWillChange(uint32_t pageId) override;
  void OnRequestClose() override;
  void OnH5PPTStepMayChange(uint32_t step) override;
  void OnH5PPTGetTitle(const QString& title) override;

 private:
  std::shared_ptr<IPPTComObject> Install(std::shared_ptr<IPPTComObject> object);
  IH5PPTComObject* H5Object() const;
  // Runs a page step now or on the pool, as the current kind of courseware wants.
  void RunPageStep(std::function<void()> step);
  void PostToPool(std::function<void()> step);
  void doNextPage(const std::shared_ptr<IPPTComObject>& object);
  void doPrePage(const std::shared_ptr<IPPTComObject>& object);
  void doGetCurrentPage(const std::shared_ptr<IPPTComObject>& object);
  void doCallGetCurrentPageResult(int page);
  void doCallOpenResult(IPPTRootOperatorCallBack* callback, ZuzPPT::State state, int pages);
  void doCallonPPTWndActivited(IPPTRootOperatorCallBack* callback, uint64_t window);
  void doOpenPPTByOfficeInCmd(const QString& path);
  void doOpenPPTByWPSInCmd(const QString& path);
  void doOpenPPTByWPSInComObj(const QString& path);
  void doOpenPPTByOfficeInComObj_InSubThread(const QString& path);

  QPointer<CPPTWndControler> m_CmdControler;
  std::shared_ptr<IPPTComObject> m_ComObject;
  bool m_bPageOpsInCallerThread = false;
  IPPTRootOperatorCallBack* m_pCallBack = nullptr;
  QString m_strComObjFilePath;
  // Shared with the pool steps, which may outlive the operator: a step runs under the lock, and only while the
  // operator is neither uninitialised nor destroyed. Recursive, as what a step calls may ask again.
  struct UnInitState {
    std::recursive_mutex m_lockUnInit;
    bool m_bUnInited = false;
    bool destroyed = false;
  };
  std::shared_ptr<UnInitState> m_unInitState = std::make_shared<UnInitState>();
  int m_nContextId;
};
