#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVBoxLayout>

class CZuzRootWindowWidget;
class QTimer;

// An entry tells its display that it has gone.
class ToolBarWndItemChangeCallback {
 public:
  virtual void UpdataWnd() = 0;

 protected:
  ~ToolBarWndItemChangeCallback() = default;
};

// The keys the teacher pressed, newest at the bottom, in the shared area's bottom-right corner. Each shows for five
// seconds and fades out. Main thread.
class CToolBarWndShowKeyUIController : public ToolBarWndItemChangeCallback {
 public:
  static constexpr int kMaxEntries = 5;

  // One key's box. It deletes itself once it has faded.
  class CCtrlSelfDeleteShowKeyItem : public QObject {
   public:
    explicit CCtrlSelfDeleteShowKeyItem(ToolBarWndItemChangeCallback* callback) : m_callback(callback) {}

    void Create(QVBoxLayout* stack, const QString& text, unsigned lifetimeMs);
    // 1 starts the fade, 2 is one step of it.
    void OnTimer(unsigned step);
    void DeleteSelf();
    bool IsValid() const { return m_ptrTextParent; }

   private:
    QPointer<CCtrlSelfDeleteShowKeyItem> m_TimerCallBack{this};
    int m_nAlpha = 255;
    int m_nItemHeight = 0;
    QPointer<QLabel> m_ptrFirstLine;
    QPointer<QLabel> m_ptrSecondLine;
    QPointer<QWidget> m_ptrTextParent;
    QTimer* m_pFadeTimer = nullptr;
    ToolBarWndItemChangeCallback* m_callback;
  };

  ~CToolBarWndShowKeyUIController() { CloseUI(); }

  void AddKeyItem(const QString& text);
  void InitUI();
  void UpdataWndLocation();
  void UpdataWnd() override;
  void OnShareScreenRectChange(const QRect& area) { m_rcShareScreen = area; }
  void CloseUI();
  QWidget* Window() const;

 private:
  void FitHeight();

  QRect m_rcShareScreen;
  QPointer<CZuzRootWindowWidget> m_pWnd;
  QPointer<QVBoxLayout> m_pItemStack;
};
