#pragma once

#include <QPointer>
#include <QString>

#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ppt_com_object.h"

class CZuzCefWidget;
class QAction;
class QMenu;
class QMouseEvent;
class QTimer;

// A slide document of the online-document service, or a PDF in the viewer plug-in's page, shown as paged courseware
// in a web view. The page reports its title, page count and page through "OnGetZuzZoqDocPPTInfo"; keys, clicks and a
// small menu turn pages. Main thread; page turns asked for on another thread run on the main thread.
class CZoqDocPPTWebPageLogic : public IPPTComObject {
  Q_OBJECT

 public:
  struct PptInfo {
    int totalPage = 0;    // 0 while not known.
    int currentPage = 0;  // From 1.
    QString title;
    // The slide element's style height and width, such as "1080px1440px"; empty without one.
    QString scale;
  };

  enum DocMode : int { kModeUnknown = 0, kModeSlidePlayer = 1, kModePdfViewer = 2 };

  explicit CZoqDocPPTWebPageLogic(QObject* parent = nullptr);
  ~CZoqDocPPTWebPageLogic() override;

  // Always true.
  bool PlayPPTFile(const QString& url) override;
  int getCurrentPage() override { return m_pptInfo.currentPage; }
  int getTotalPage() override { return m_pptInfo.totalPage; }
  void GoToFirstPage() override;
  void GoToNextPage() override;
  void GoToPrePage() override;
  void ClosePPTFile() override;
  void SetPPTProcressID(uint32_t) override {}
  // -1 in the PDF viewer, whose page fills the area; 4:3 for a 1440-pixel-wide slide, else 16:9.
  double GetPPTScale() const override;
  uint64_t GetPPTPlayWnd() override { return m_hPlayWnd; }
  QPixmap* GetLastPixmap() override;
  QWidget* GetHostWidget() override;
  QString GetPPTTitle() override { return m_pptInfo.title; }
  bool IsWBoardPage(uint32_t) override { return false; }
  int GetWebKnownPageIndexById(uint32_t) override { return 0; }
  int GetH5PPTPageStep() override { return 0; }
  virtual void GoToPage(int) {}
  virtual void DumpPPTImage(const QString&) {}

  void InitWeb();
  // The player's address for the document given to PlayPPTFile, which the argument does not change; empty without a
  // document id. Each address takes the next sequence number.
  QString GetZoqDocPlayerUrl(const QString& unused);
  static QString GetZoqDocIdFromZoqDocUrl(const QString& url);
  static bool IsZoqDocUrl(const QString& url) { return !GetZoqDocIdFromZoqDocUrl(url).isEmpty(); }
  static bool IsZoqDocPlayerUrl(const QString& url);
  void CallWebSliderJS(const QString& method, const QString& args);
  void CallWebJs(const QString& name);
  void InjectJSToHideTopBar();
  void InjectJSToBindPageChagnEvent();
  void RunJsToGetPptInfo();
  // Publishes the page's place in the window as the play window's "capClipRect" and asks for the whiteboard's
  // margins. An empty result when the text is no JSON.
  PptInfo ParsePptInfo(const QString& json);

  void OnWebKitJSInvoke(const QString& name, const QString& args, QString& result);
  QString OnWebKitJSInvoke_Internal(const QString& name, const QString& args);
  void OnNavigateComplete(bool isOk, int httpCode, const QString& url);
  void OnDocumentComplete(const QString& url);
  void OnRButtonDown(QMouseEvent* event);
  void OnContextMenuItemClicked(QAction* action);

  int DocMode() const { return m_nDocMode; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Runs the script in the page, or reports that there is none.
  bool RunScript(const QString& code);
  void PublishClipRect(const QVariant& rect);
  void AskForMargins(QMargins margins);
  // Page turns come from the root operator's pool too; the page is driven from the main thread only.
  void OnOwnThread(std::function<void()> step);

  uint64_t m_hPlayWnd = 0;
  QPointer<CZuzCefWidget> m_pWebCtrl;
  QString m_strDocUrl;
  QString m_strPptInfoJson;
  bool m_bPageChangeBound = false;
  int m_nPlayerSeq = 0;
  QTimer* m_pRefreshTimer = nullptr;
  QPointer<QMenu> m_pContextMenu;
  PptInfo m_pptInfo;
  int m_nDocMode = kModeUnknown;
};
