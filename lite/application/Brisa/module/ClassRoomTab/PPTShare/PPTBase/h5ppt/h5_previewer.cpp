// The web courseware's page list: a thumbnail per page in edit order, the tools strip above it, and the readiness
// check that every page change passes.

#include <QAbstractButton>
#include <QListView>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QToolButton>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/h5ppt/h5_page_logic.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/h5ppt/preview_item_delegate.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/log.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

// Builds the page strip of a web courseware, fills it with a row for each id in m_vecIds, and
// turns clicks on it into page changes. InitPreviewer has to run first: the methods that insert a
// row, set the open state or take a click stop early while the list is missing. Rows count from 0
// and pages from 1, and the rows follow the order of m_vecIds, so whoever changes one must change
// the other. The open state runs from the tools button through SetPreviwerState to the list and
// the stored setting, then to the callback.
constexpr char kTag[] = "H5PPT";
constexpr char kToolsDescription[] = ":/module/ClassRoomTab/PPTShare/PPTBase/h5ppt/H5PPTPreviewerTools.ui";
constexpr char kShowOrHideButton[] = "H5PPT_ShowOrHidePreviewer_Button";
constexpr char kAnnotationSwitch[] = "H5PPT_Annotation_Button ZuzSwitchBtn";
constexpr char kAddWBoardButton[] = "H5PPT_AddNewWBoard_Button";
constexpr char kListName[] = "H5PPT_Thumnails_ListWidget";
constexpr int kListWidth = 168;
// 1 when the teacher last left the list open.
const QString kstrCfgKeyH5PPTPreviewerState = "D12H5PPTPreviewerState";

}  // namespace

QString CH5PPTWebPageLogic::GetThumbnailPath(uint32_t pageId) const {
  // Nothing is put between the folder and "data", so m_strH5PPTDir must end with a slash: "/p/7/"
  // and page id 12 give "/p/7/data/thmb12.png".
  return QString("%1data/thmb%2.png").arg(m_strH5PPTDir).arg(pageId);
}

void CH5PPTWebPageLogic::InitPreviewer() {
  // An existing list ends the call, so a repeated call builds no second one. When the tools below
  // cannot be created, m_lvPPTPages stays null and a later call tries again.
  if (m_nH5PPTVersion == kVersionOld || m_lvPPTPages) return;
  QWidget* tools = nullptr;
  Zuz::Core::CreateGFObjectInContext(static_cast<unsigned>(m_nContextId), kToolsDescription, &tools);
  if (!ZUZ_CHECK_AS(AssertCheck, tools, "pfrmPreviewerTools")) return;
  m_pfrmPreviewerTools = tools;

  auto* showOrHide = tools->findChild<QAbstractButton*>(kShowOrHideButton);
  // The connection is made inside the checked expression, so taking the check out would leave the
  // button dead. A missing button stops at the && and the setup goes on without it.
  ZUZ_CHECK_AS(
      AssertCheck,
      showOrHide && connect(showOrHide, &QAbstractButton::clicked, this, &CH5PPTWebPageLogic::OnBtnShowPreviewerClick),
      "connection");
  m_pbtnAnnotationWnd = tools->findChild<QAbstractButton*>(kAnnotationSwitch);
  ZUZ_CHECK_AS(AssertCheck,
               m_pbtnAnnotationWnd && connect(m_pbtnAnnotationWnd, &QAbstractButton::clicked, this,
                                              &CH5PPTWebPageLogic::ShowOrHideH5PPTAnnotationWnd),
               "connection");
  auto* addWBoard = tools->findChild<QAbstractButton*>(kAddWBoardButton);
  // A null picture asks for one blank page.
  ZUZ_CHECK_AS(
      AssertCheck,
      addWBoard && connect(addWBoard, &QAbstractButton::clicked, this, [this] { InsertH5PPTWBoardPage(nullptr); }),
      "connection");

  auto* list = new QListView;
  list->setObjectName(kListName);
  list->setFixedWidth(kListWidth);
  list->hide();
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ZUZ_CHECK_AS(AssertCheck, connect(list, &QListView::clicked, this, &CH5PPTWebPageLogic::OnLvPPTPageItemClicked),
               "connection");
  m_lvPPTPages = list;
  // The list has no parent yet, and a parentless widget that is shown becomes a window of its own.
  // The callback therefore gets the list before the stored state may make it visible.
  if (m_h5PPTCB) m_h5PPTCB->OnH5PPTComponentsInited(list, tools);

  int open = 0;
  // Without a stored state the list stays hidden. The value was just read, so it is applied
  // without being written back.
  if (BaseLib::Base::GetIntConfig(kstrCfgKeyH5PPTPreviewerState, open, false)) {
    SetPreviwerState(open != 0, false);
    if (m_h5PPTCB) m_h5PPTCB->OnH5PPTPreviewerOpenStateChanged(open != 0);
  }

  // setItemDelegate takes no ownership: the delegate lives as long as this object, the model as
  // long as the list.
  auto* delegate = new PreviewItemDelegate(this);
  list->setItemDelegate(delegate);
  m_pListModel = new QStandardItemModel(list);
  list->setModel(m_pListModel);
  ZUZ_CHECK_AS(
      AssertCheck,
      connect(delegate, &PreviewItemDelegate::Signal_deleteBtnClick, this, &CH5PPTWebPageLogic::OnBtnEraseWboardClick),
      "connection");
  // Whiteboard pages of earlier openings are pages like the others here: they carry no delete icon.
  for (size_t position = 0; position < m_vecIds.size(); ++position)
    InsertItemToPreviewerList(static_cast<int>(position), false, m_vecIds[position]);
}

// The row counts from 0 and equals the page's offset in m_vecIds: a page put after page 4 gets row
// 4. The model owns the item once it is inserted.
void CH5PPTWebPageLogic::InsertItemToPreviewerList(int row, bool isWBoard, uint32_t pageId) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_lvPPTPages && m_pListModel, "m_lvPPTPages && m_pListModel")) return;
  auto* item = new QStandardItem;
  item->setData(QVariant::fromValue(PreviewItemData{isWBoard, pageId, GetThumbnailPath(pageId)}), kPreviewItemDataRole);
  m_pListModel->insertRow(row, item);
}

void CH5PPTWebPageLogic::SetPreviwerState(bool open, bool save) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_lvPPTPages, "m_lvPPTPages")) return;
  m_lvPPTPages->setVisible(open);
  if (m_pfrmPreviewerTools) {
    // Set quietly: no click follows.
    auto* button = m_pfrmPreviewerTools->findChild<QAbstractButton*>(kShowOrHideButton);
    if (button && button->isChecked() != open) button->setChecked(open);
  }
  if (save) BaseLib::Base::SetIntConfig(kstrCfgKeyH5PPTPreviewerState, open ? 1 : 0, false);
}

void CH5PPTWebPageLogic::OnBtnShowPreviewerClick(bool checked) {
  SetPreviwerState(checked, true);
  if (m_h5PPTCB) m_h5PPTCB->OnH5PPTPreviewerOpenStateChanged(checked);
}

void CH5PPTWebPageLogic::OnLvPPTPageItemClicked(const QModelIndex& index) {
  if (!m_lvPPTPages || !m_pListModel) return;
  if (!CheckIsReadyToChangePageAndShowToastIfNotReady()) {
    // setCurrentIndex emits no clicked signal, so moving the highlight back to the first row does
    // not enter this method again.
    m_lvPPTPages->setCurrentIndex(m_pListModel->index(0, 0));
    return;
  }
  const int row = index.row();
  // Row 3 is page 4. A click on the page already shown starts no page change and only hands the
  // focus back below.
  if (row >= 0 && static_cast<uint32_t>(row) < m_dwTotalPage && m_CurrentPageIndex != static_cast<uint32_t>(row) + 1) {
    ZUZ_LOG(kTag, "【H5PPT】ListView select {}", row);
    GoToPage(static_cast<unsigned>(row) + 1);
  }
  if (ZUZ_CHECK_POINTER(m_pWebCtrl)) m_pWebCtrl->setFocus(Qt::OtherFocusReason);
}
