// The web courseware's speaker notes: kept by page id as the page hands them over, and shown for the current page in
// a small window of the teacher's own, which the notes switch of the tools strip opens and closes.

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QScreen>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/h5ppt/h5_page_logic.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "platform/base/json.h"

namespace {

constexpr char kWindowDescription[] = ":/module/ClassRoomTab/PPTShare/PPTBase/h5ppt/H5PPTAnnotationWnd.ui";
constexpr char kEditName[] = "Annotation_edit";
// From the work area's right and bottom edges.
constexpr int kScreenGap = 3;

}  // namespace

// Looks up only the ids in m_vecIds, so the page ids have to be read first. The keys are the ids
// in decimal: page 256 has its note under "256". Notes under other keys are ignored, and one that
// is no string leaves the entry for that page as it was.
void CH5PPTWebPageLogic::ParseAnnotation(const QString& text) {
  const auto root = platform::ParseJson(text.trimmed().toStdString());
  if (!root || !root->isObject()) return ZUZ_ERROR("【H5PPT】课件注释内容无法解析, dir={}", m_strH5PPTDir);
  for (const uint32_t id : m_vecIds) {
    const Json::Value& note = platform::JsonMember(*root, std::to_string(id));
    if (note.isString()) m_mapAnnotation[id] = QString::fromStdString(note.asString());
  }
}

// Builds the window once, hidden; later calls return at once until CloseAnnotationWindow has
// cleared the pointer.
void CH5PPTWebPageLogic::InitAnnotation() {
  if (m_WndAnnotation) return;
  QWidget* created = nullptr;
  Zuz::Core::CreateGFObjectInContext(static_cast<unsigned>(m_nContextId), kWindowDescription, &created);
  auto* window = qobject_cast<CZuzRootWindowWidget*>(created);
  if (!ZUZ_CHECK_AS(AssertCheck, window, "m_WndAnnotation")) {
    // The description produced some other kind of widget, or none; it is deleted here because
    // nothing else holds it. Deleting null does nothing.
    delete created;
    return;
  }
  m_WndAnnotation = window;
  window->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NormalTitle, 0);
  window->HideMinAndMaxButton(true);
  // Null when the description has no such child; UpdateCurPageAnnotation then does nothing.
  m_pAnnotationEdit = window->findChild<QPlainTextEdit*>(kEditName);
  // While the courseware plays, the close button only hides the window and turns the switch off.
  ZUZ_CHECK_AS(AssertCheck,
               connect(window, &CZuzRootWindowWidget::Signal_BeforeWindowClose, this,
                       [this](bool* cancelClose) {
                         if (!ZUZ_CHECK_AS(AssertCheck, cancelClose, "cancelClose")) return;
                         // Without a web view no courseware plays, and the window may really
                         // close.
                         if (!m_pWebCtrl) return;
                         *cancelClose = true;
                         if (ZUZ_CHECK_AS(AssertCheck, m_WndAnnotation, "m_WndAnnotation")) m_WndAnnotation->hide();
                         if (ZUZ_CHECK_AS(AssertCheck, m_pbtnAnnotationWnd, "m_pbtnAnnotationWnd"))
                           m_pbtnAnnotationWnd->setChecked(false);
                       }),
               "connection");
  SetAnnotationWndPosAndSize();
  SetAnnotationWndTitle();
  window->hide();
}

void CH5PPTWebPageLogic::UpdateCurPageAnnotation() {
  // Page numbers start at 1, so page 3 reads m_vecIds[2]; 0 and numbers past the end leave the
  // shown text alone.
  if (!m_pAnnotationEdit || m_CurrentPageIndex == 0 || m_CurrentPageIndex > m_vecIds.size()) return;
  const auto note = m_mapAnnotation.find(m_vecIds[m_CurrentPageIndex - 1]);
  const QString text = note == m_mapAnnotation.end() ? "(当前页无备注)" : note->second;
  // An unchanged text keeps the reader's place.
  if (text == m_strCurAnnotation) return;
  m_strCurAnnotation = text;
  m_pAnnotationEdit->clear();
  m_pAnnotationEdit->setPlainText(text);
}

void CH5PPTWebPageLogic::ShowOrHideH5PPTAnnotationWnd(bool show) {
  // Without a window there is nothing to show, so the switch is set back to off to match.
  if (!m_WndAnnotation) {
    Zuz::UIUtil::ShowToast("当前PPT没有备注", 0);
    if (ZUZ_CHECK_AS(AssertCheck, m_pbtnAnnotationWnd, "m_pbtnAnnotationWnd")) m_pbtnAnnotationWnd->setChecked(false);
    return;
  }
  if (show) {
    // Placed anew at each opening, since the web view may have moved to another screen; a place
    // the teacher dragged it to is not kept.
    SetAnnotationWndPosAndSize();
    m_WndAnnotation->show();
    Zuz::UIUtil::SetNativeWindowTopMost(m_WndAnnotation, true);
  } else {
    m_WndAnnotation->hide();
  }
  m_WndAnnotation->raise();
}

void CH5PPTWebPageLogic::SetAnnotationWndPosAndSize() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_WndAnnotation, "m_WndAnnotation")) return;
  if (!ZUZ_CHECK_AS(AssertCheck, m_pWebCtrl && m_pWebCtrl->screen(), "m_pWebCtrl && m_pWebCtrl->screen()")) return;
  const QRect area = m_pWebCtrl->screen()->availableGeometry();
  const QRect window = m_WndAnnotation->geometry();
  // QRect::right() is the last column inside, so right - left is the width less one. On a work
  // area ending at 1919, a window 400 wide goes to 1919 - 399 - 3 = 1517 and its last column is
  // 1916, three short of the edge.
  m_WndAnnotation->move(area.right() - (window.right() - window.left()) - kScreenGap,
                        area.bottom() - (window.bottom() - window.top()) - kScreenGap);
}

void CH5PPTWebPageLogic::SetAnnotationWndTitle() {
  // An empty title leaves the caption as it is, so a title that becomes known after InitAnnotation
  // needs another call.
  if (m_WndAnnotation && !m_strTitle.isEmpty()) m_WndAnnotation->setWindowTitle("讲义备注: " + m_strTitle);
}

void CH5PPTWebPageLogic::CloseAnnotationWindow() {
  if (!m_WndAnnotation) return;
  m_WndAnnotation->deleteLater();
  m_WndAnnotation = nullptr;
  // The edit is a child of the window and goes with it. UpdateCurPageAnnotation tests only this
  // pointer, so leaving it set would have it write into a deleted widget.
  m_pAnnotationEdit = nullptr;
}
