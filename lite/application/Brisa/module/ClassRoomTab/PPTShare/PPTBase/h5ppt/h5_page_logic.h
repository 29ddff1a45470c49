#pragma once

#include <QAbstractButton>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QString>
#include <map>
#include <vector>

#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"

#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ppt_com_object.h"

class CZuzCefWidget;
class QAction;
class QModelIndex;
class QMouseEvent;
class QTimer;

// A courseware converted into a web package, played in a web view. The page is driven through named functions
// ("H5PPT_gotoSlide", the step calls and the queries) and answers and reports through page calls. The object keeps
// its own page order, in which whiteboard pages may lie among the page's slides; pages count from 1 in that order.
// Main thread.
class CH5PPTWebPageLogic : public IH5PPTComObject {
  Q_OBJECT

 public:
  // What the ids and extension files hold, and how the page speaks: see the package's "info.json".
  enum Version : int { kVersionOld = 0, kVersionIds = 1, kVersionSteps = 2 };

  CH5PPTWebPageLogic(QObject* parent, int contextId);
  ~CH5PPTWebPageLogic() override;

  // IPPTComObject
  bool PlayPPTFile(const QString& path) override;
  int getCurrentPage() override;
  int getTotalPage() override;
  void GoToFirstPage() override;
  void GoToNextPage() override;
  void GoToPrePage() override;
  void ClosePPTFile() override;
  void SetPPTProcressID(uint32_t) override {}
  double GetPPTScale() const override { return m_dPPTScale; }
  uint64_t GetPPTPlayWnd() override;
  void GetHostGFFrame(QPointer<QWidget>& frame) override;
  QString GetPPTTitle() override;
  bool IsWBoardPage(uint32_t pageId) override;
  int GetWebKnownPageIndexById(uint32_t pageId) override;
  int GetH5PPTPageStep() override { return m_dwCurStep; }
  void prepareForWboard(bool on) override;

  // IH5PPTComObject
  void InsertH5PPTWBoardPage(QPixmap* picture) override;
  uint32_t GetH5PPTCurPageId() override;
  void RemoveH5PPTWBoardPage(uint32_t pageId) override;
  bool IsH5PPTNewMode() override { return m_nH5PPTVersion != kVersionOld; }
  void SyncH5PPTWboradPage(QPixmap* picture, uint32_t pageId) override;
  void DropH5PPTWBoradChanges() override;
  bool SaveH5PPTWBoradChanges() override;
  bool IsH5PPTPageChanged() override { return !m_mapNewWBoardPages.empty(); }
  std::shared_ptr<QPixmap> GetCurrentPPTFakeSliderTexture() override;
  QString GetWboardExtSrcPath(uint32_t pageId, bool absolute) override;
  void SetH5PPTScale(double scale) override;

  void InitWeb();
  // 0 once the call is handed to the browser, -1 while it is not ready, 21 without a web view.
  int CallWeb(const QString& name);
  void SetPPTTimer(QTimer*& timer, unsigned id, int intervalMs, bool singleShot);
  // Asks the page where it is, soon and a little later.
  void PageMaybeChange();
  void OnTimer(unsigned id);
  void GoToPage(unsigned index);
  void NextOrPreStep(bool forward);
  void OnNavigateComplete();
  void OnDocumentComplete(const QString& url);

  // Page calls.
  void OnWebKitJSInvoke(const QString& name, const QString& args, QString& reply);
  QString OnWebKitJSInvoke_Internal(const QString& name, const QString& args);

  // The package's files.
  void ParseH5PPTPages(const QString& path);
  void ParseH5PPTVersion();
  void ParseExtensionPages();
  bool FlushIds();
  bool FlushExtension();
  static uint32_t GenerateNewPageId(uint32_t count);
  static bool IsIdDuplicated(uint32_t id, const std::vector<uint32_t>& list);
  static uint32_t TryFixDuplicatedId(uint32_t id, const std::vector<uint32_t>& list);
  uint32_t GetContentFromIndexWhenNewMode(uint32_t index, const std::vector<uint32_t>& list) const;
  uint32_t GetPageIndexById(uint32_t id, const std::vector<uint32_t>& list) const;
  uint32_t EditPageIndexToWebPageIndex(uint32_t index) const;
  uint32_t WebPageIndexToEditPageIndex(uint32_t index) const;

  // The page list beside the page, with its tools strip: built once the page of a package with ids has loaded.
  void InitPreviewer();
  void InsertItemToPreviewerList(int row, bool isWBoard, uint32_t pageId);
  QString GetThumbnailPath(uint32_t pageId) const;
  // `save` keeps the state for the next courseware.
  void SetPreviwerState(bool open, bool save);
  void OnBtnShowPreviewerClick(bool checked);
  void OnLvPPTPageItemClicked(const QModelIndex& index);

  // The speaker notes, by page id, and the teacher's window that shows the current page's.
  void ParseAnnotation(const QString& text);
  void InitAnnotation();
  void UpdateCurPageAnnotation();
  void ShowOrHideH5PPTAnnotationWnd(bool show);
  // In the bottom-right corner of the screen that shows the page.
  void SetAnnotationWndPosAndSize();
  void SetAnnotationWndTitle();
  void CloseAnnotationWindow();

  // Whiteboard pages among the courseware's pages.
  void DoInsertH5PPTWBoardOnePage(QPixmap* picture);
  void RefreshWboardThumbnail(uint32_t pageId);
  void OnBtnEraseWboardClick(const QModelIndex& index);
  void FlushWBoardInfo(int unused);

  // Follows every accepted change of the current page and tells the root operator.
  void OnNewPageSelectedAndUpdateIfIsWBoard();
  // False, with a toast, while the page is still starting.
  bool CheckIsReadyToChangePageAndShowToastIfNotReady();
  // The page turns pages reliably only a while after its first load.
  bool IsStarting() const;

  // For what watches the object.
  int Version() const { return m_nH5PPTVersion; }
  uint32_t CurrentPage() const { return m_CurrentPageIndex; }
  uint32_t CurrentWebPage() const { return m_dwCurWebPage; }
  uint32_t TotalPages() const { return m_dwTotalPage; }
  const std::vector<uint32_t>& Ids() const { return m_vecIds; }
  const std::vector<uint32_t>& WebKnownIds() const { return m_vecWebKnownIds; }
  const std::map<uint32_t, QString>& ExtensionPages() const { return m_mapExtensionPages; }
  const QString& Folder() const { return m_strH5PPTDir; }
  QTimer* LateQueryTimer() const { return m_pLateQueryTimer; }
  QListView* PageList() const { return m_lvPPTPages; }
  QWidget* PreviewerTools() const { return m_pfrmPreviewerTools; }
  CZuzRootWindowWidget* AnnotationWindow() const { return m_WndAnnotation; }
  const std::map<uint32_t, QString>& Annotations() const { return m_mapAnnotation; }
  const std::map<uint32_t, QString>& NewWBoardPages() const { return m_mapNewWBoardPages; }
  QMenu* ContextMenu() const { return m_pContextMenu; }

  void OnLButtonDown(QMouseEvent* event);
  void OnLButtonUp(QMouseEvent* event);
  // The page menu.
  void OnRButtonDown(QMouseEvent* event);
  void OnContextMenuItemClicked(QAction* action);

 protected:
  // Keys and clicks on the web view turn the courseware.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString SlideChange(const QString& args);
  QString StepChange(const QString& args);
  QString SlideOrStepChange(const QString& args);
  QString CurrentSlideAnswer(const QString& args);
  QString CurrentSlideAndStepAnswer(const QString& args);
  QString TotalAnswer(const QString& args);
  QString TitleAnswer(const QString& args);
  QString AnnotationAnswer(const QString& args);
  void TellStep(int step);
  void DeleteLocalPackage();
  bool IsPageOfList(uint32_t page) const;

  int m_nContextId;
  uint64_t m_hWnd = 0;
  QPointer<CZuzCefWidget> m_pWebCtrl;
  uint32_t m_dwTotalPage = 0;
  uint32_t m_CurrentPageIndex = 0;
  uint32_t m_dwCurWebPage = 0;
  int m_dwCurStep = 0;
  int m_nLastReportedSlide = -1;
  QTimer* m_pQuickQueryTimer = nullptr;
  QTimer* m_pLateQueryTimer = nullptr;
  QTimer* m_pWalkToPageTimer = nullptr;
  QString m_strTitle;
  QPointer<QWidget> m_pfrmPreviewerTools;
  QPointer<QListView> m_lvPPTPages;
  QPointer<QStandardItemModel> m_pListModel;
  QPointer<QAbstractButton> m_pbtnAnnotationWnd;
  QPointer<CZuzRootWindowWidget> m_WndAnnotation;
  QPointer<QPlainTextEdit> m_pAnnotationEdit;
  QPointer<QMenu> m_pContextMenu;
  std::vector<uint32_t> m_vecIds;
  std::vector<uint32_t> m_vecWebKnownIds;
  std::map<uint32_t, QString> m_mapAnnotation;
  std::map<uint32_t, QString> m_mapExtensionPages;
  std::map<uint32_t, QString> m_mapNewWBoardPages;
  std::map<QString, std::shared_ptr<QPixmap>> m_mapPixmapCache;
  uint32_t m_dwLastSelectedPage = 0;
  QString m_strH5PPTDir;
  int m_nH5PPTVersion = kVersionOld;
  QString m_strPPTPath;
  double m_dPPTScale = 4.0 / 3.0;
  bool m_bCurIsWBoard = false;
  quint64 m_llNavigateCompleteTick = 0;
  uint32_t m_dwWalkTargetPage = 0;
  uint32_t m_dwMaxReachedPage = 0;
  quint64 m_llWalkStartTick = 0;
  QString m_strCurAnnotation;
};
