#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/keynote_page_logic.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "platform/preview/view.h"

namespace {
constexpr double kKeynoteScale = 16.0 / 9.0;
constexpr QSize kPreviewSize(1800, 1300);
}  // namespace

CKeynotePageLogic::CKeynotePageLogic(QObject* parent, int) : IPPTComObject(parent) {}

CKeynotePageLogic::~CKeynotePageLogic() {
  if (m_pHostWidget) m_pHostWidget->deleteLater();
  if (preview_ && preview_->parent() != m_pHostWidget.data()) delete preview_.data();
}

bool CKeynotePageLogic::PlayPPTFile(const QString& path) {
  if (m_pHostWidget) m_pHostWidget->deleteLater();
  m_pHostWidget = new QWidget;
  m_pHostWidget->setObjectName(QStringLiteral("KeynoteHost"));
  // Keys reach the host, which has the focus in the courseware area; the view inside it turns the pages.
  m_pHostWidget->setFocusPolicy(Qt::StrongFocus);
  m_pHostWidget->installEventFilter(this);
  m_pHostWidget->winId();

  // The view of an earlier play stays with its own host, which is on its way out.
  if (preview_ && !preview_->parent()) delete preview_.data();
  preview_ = new platform::preview::View;
  preview_->setObjectName(QStringLiteral("QLPreviewView"));
  preview_->setAttribute(Qt::WA_NativeWindow);
  preview_->resize(kPreviewSize);
  preview_->Open(path);
  m_nativeWinID = preview_->winId();
  return true;
}

void CKeynotePageLogic::ClosePPTFile() {
  if (!m_pHostWidget) return;
  m_pHostWidget->hide();
  m_pHostWidget->deleteLater();
  m_pHostWidget = nullptr;
}

double CKeynotePageLogic::GetPPTScale() const { return kKeynoteScale; }

uint64_t CKeynotePageLogic::GetPPTPlayWnd() { return m_pHostWidget ? m_pHostWidget->winId() : 0; }

bool CKeynotePageLogic::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_pHostWidget || !preview_) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
      QCoreApplication::sendEvent(preview_.data(), event);
      return event->isAccepted();
    case QEvent::Resize:
      // Once inside the host, the view fills it.
      if (preview_->parent() == m_pHostWidget)
        preview_->setGeometry(0, 0, m_pHostWidget->width(), m_pHostWidget->height());
      return false;
    default:
      return false;
  }
}
