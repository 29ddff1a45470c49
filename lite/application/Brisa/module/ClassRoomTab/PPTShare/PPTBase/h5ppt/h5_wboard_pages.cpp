// Whiteboard pages among a web courseware's pages: blank pages and the slices of a picture, put after the current
// page. The web page never sees them: their pictures and thumbnails lie in the package folder, and the ids and
// extension files list them, so that they come back at the next opening. Also the page selection that every page
// change ends with, and the page menu. Main thread.

#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/h5ppt/h5_page_logic.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/h5ppt/preview_item_delegate.h"
#include "lite/application/Brisa/util/PPTConvetToH5Server/package_folders.h"
#include "lite/application/Brisa/util/misc/files.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/ui/loading.h"
#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/application/Brisa/util/ui/msg_box.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/log.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "lite/framework/edubase/edugrackleadaptor/file_system.h"

namespace {

// Keeps the ids in m_vecIds, the rows of the page list and the files on disk in step as whiteboard
// pages come and go. InsertH5PPTWBoardPage cuts a picture into slices of page height and hands
// each to DoInsertH5PPTWBoardOnePage, which saves the files, adds the id and the row, and has
// FlushWBoardInfo write the lists. RemoveH5PPTWBoardPage takes one page out again, and
// DropH5PPTWBoradChanges discards the ids and files of the pages in m_mapNewWBoardPages. Page
// numbers count from 1, so page n sits at offset and row n - 1.
constexpr char kTag[] = "H5PPT";
constexpr QSize kszWBThumbnailSize(200, 150);
// A rest of a sliced picture lower than this is dropped.
constexpr int kShortestSlice = 10;
// What GetPageIndexById answers for an id that is not in the list; other answers are page numbers
// from 1.
constexpr uint32_t kNoPage = 0xFFFFFFFF;
constexpr unsigned kAskTimeoutMs = 1800000;

QString SaveFailure(const QString& path) {
  return QString("创建白板缩略图失败,请检查内存和磁盘空间是否充足。(file:%1)(042-112.4)").arg(path);
}

bool SaveWhite(const QString& path) {
  // A new QImage holds uninitialised pixels, so the fill is what makes the thumbnail white.
  QImage blank(kszWBThumbnailSize, QImage::Format_RGB32);
  blank.fill(Qt::white);
  return blank.save(path, "PNG");
}

}  // namespace

void CH5PPTWebPageLogic::OnNewPageSelectedAndUpdateIfIsWBoard() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_CurrentPageIndex > 0, "m_CurrentPageIndex > 0")) return;
  m_dwMaxReachedPage = std::max(m_dwMaxReachedPage, m_CurrentPageIndex);
  if (m_nH5PPTVersion != kVersionOld) {
    // The page being left is reported before m_dwLastSelectedPage is overwritten below, as its id
    // is looked up from that number. Selecting the same page again reports nothing.
    if (m_dwLastSelectedPage && m_dwLastSelectedPage != m_CurrentPageIndex) {
      const uint32_t left = GetContentFromIndexWhenNewMode(m_dwLastSelectedPage, m_vecIds);
      if (IsWBoardPage(left) && ZUZ_CHECK_AS(AssertCheck, m_h5PPTCB, "m_h5PPTCB"))
        m_h5PPTCB->OnH5PPTWboardPageWillChange(left);
    }
    const uint32_t id = GetContentFromIndexWhenNewMode(m_CurrentPageIndex, m_vecIds);
    // Without an id the method ends here: m_dwLastSelectedPage keeps its value and no page change
    // is reported.
    if (!ZUZ_CHECK_AS(AssertCheck, id, "dwPageID")) return;
    m_bCurIsWBoard = IsWBoardPage(id);
    m_dwLastSelectedPage = m_CurrentPageIndex;
    if (ZUZ_CHECK_AS(AssertCheck, m_lvPPTPages && m_pListModel, "0")) {
      // Page 3 is row 2. Setting the current index emits no clicked signal, so this does not start
      // another page change.
      const QModelIndex row = m_pListModel->index(static_cast<int>(m_CurrentPageIndex) - 1, 0);
      m_lvPPTPages->scrollTo(row);
      m_lvPPTPages->setCurrentIndex(row);
    }
    UpdateCurPageAnnotation();
  }
  if (m_pptInfoCallback) m_pptInfoCallback->OnPPTPageChange(int(m_CurrentPageIndex), int(m_dwTotalPage));
}

// A null picture gives one blank page; any other is only read here and stays the caller's. The
// refusals come before m_pptInfoCallback is taken away, so no early return leaves it null.
void CH5PPTWebPageLogic::InsertH5PPTWBoardPage(QPixmap* picture) {
  if (!picture) {
    DoInsertH5PPTWBoardOnePage(nullptr);
    return OnNewPageSelectedAndUpdateIfIsWBoard();
  }
  if (!ZUZ_CHECK_AS(AssertCheck, m_CurrentPageIndex > 0, "m_CurrentPageIndex > 0")) return;
  if (m_CurrentPageIndex >= m_dwTotalPage) return Zuz::UIUtil::ShowToast("请勿在PPT最后一页插入习题");
  const int width = picture->width();
  const int height = picture->height();
  // m_dPPTScale is width over height: a picture 1000 wide at scale 2.0 is cut into slices 500
  // high.
  const int pageHeight = static_cast<int>(width / m_dPPTScale);
  ZUZ_INFO("InsertH5PPTWBoardPage hTexture size cx={}, cy={}, expectHeight:{},", width, height, pageHeight);
  // A slice of no height would never end the cut, and a picture lower than a slice's rest makes no page.
  if (pageHeight <= 0 || height < kShortestSlice) return ZUZ_ERROR("[H5PPT]插入的图片太小 {}x{}", width, height);

  const uint32_t start = m_CurrentPageIndex;
  // No page change goes out while the slices go in, each after the one before.
  IOnPPTInfoCallback* const callback = std::exchange(m_pptInfoCallback, nullptr);
  int y = 0;
  // Only full slices are cut here. With slices of 500, a height of 1205 gives cuts at 0 and 500
  // and leaves y at 1000.
  for (; y + pageHeight <= height; y += pageHeight) {
    ZUZ_INFO("InsertH5PPTWBoardPage expectHeight:{}, y={}", pageHeight, y);
    auto* slice = new QPixmap(width, pageHeight);
    slice->fill(Qt::white);
    // The painter is a temporary that ends with this statement, so the slice is no longer being
    // painted on when it is saved.
    QPainter(slice).drawPixmap(QRect(0, 0, width, pageHeight), *picture, QRect(0, y, width, pageHeight));
    DoInsertH5PPTWBoardOnePage(slice);
  }
  // Of a height of 1205 the last 205 still make a page, while of 1005 the last 5 are dropped. A
  // picture lower than one slice skips the loop and becomes a single page here.
  if (const int remain = height - y; remain >= kShortestSlice) {
    ZUZ_INFO("InsertH5PPTWBoardPage expectHeight:{}, remainHeight:{}, y={}", pageHeight, remain, y);
    auto* slice = new QPixmap(width, pageHeight);
    slice->fill(Qt::white);
    // The rest is drawn at its own height at the top, and the page below it stays white instead of
    // the picture being stretched.
    QPainter(slice).drawPixmap(QRect(0, 0, width, remain), *picture, QRect(0, y, width, remain));
    DoInsertH5PPTWBoardOnePage(slice);
  }
  // The callback must be back before the selection below, which then reports a single page change
  // for the whole picture.
  m_pptInfoCallback = callback;
  // Each insertion moved the current page on by one. Starting from page 2, three slices become
  // pages 3 to 5 and page 3 is shown. As start was below the page count, this page exists even
  // when no slice went in.
  m_CurrentPageIndex = start + 1;
  OnNewPageSelectedAndUpdateIfIsWBoard();
}

// Puts one page after the current one and makes it current, but leaves the selection to the
// caller, so that several slices can follow each other. Null means a blank page, which gets a
// thumbnail but no picture file.
void CH5PPTWebPageLogic::DoInsertH5PPTWBoardOnePage(QPixmap* picture) {
  // Owned from here on, also when the insertion fails.
  std::shared_ptr<QPixmap> owned(picture);
  ZUZ_INFO("[H5PPT]DoInsertH5PPTWBoardOnePage:{}", static_cast<const void*>(picture));
  Zuz::UIUtil::BusyCorsor::CBusyCursorHelper busy(m_pWebCtrl);
  if (!ZUZ_CHECK_AS(AssertCheck, m_pWebCtrl && m_CurrentPageIndex, "m_pWebCtrl && m_CurrentPageIndex")) return;
  uint32_t id = 0;
  // The id names the page's files as well, so a duplicate would overwrite those of another page.
  do {
    id = GenerateNewPageId(static_cast<uint32_t>(m_vecIds.size()));
  } while (IsIdDuplicated(id, m_vecIds));
  // A page can't go in behind the last one. With 10 ids, page 10 is refused, while page 9 puts the
  // new id at offset 9: it becomes page 10 and the old last page moves to 11.
  if (m_CurrentPageIndex >= m_vecIds.size()) {
    return Zuz::UIUtil::ShowToast(
        QString("最后一页(%1)无法插入白板，请往回翻一页再试(code:1414)").arg(m_CurrentPageIndex));
  }

  // Both files first, so that a failure leaves the list and the folder as they were.
  const QString thumbnail = GetThumbnailPath(id);
  const bool thumbnailSaved =
      owned ? owned->scaled(kszWBThumbnailSize, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(thumbnail, "PNG")
            : SaveWhite(thumbnail);
  if (!thumbnailSaved) return Zuz::UIUtil::ShowToast(SaveFailure(thumbnail));
  const QString image = GetWboardExtSrcPath(id, true);
  if (owned && !owned->save(image, "PNG")) {
    // The thumbnail is already on disk and would stay behind without a page that uses it.
    QFile::remove(thumbnail);
    return Zuz::UIUtil::ShowToast(SaveFailure(image));
  }

  m_vecIds.insert(m_vecIds.begin() + m_CurrentPageIndex, id);
  // For a blank page this stores a null pointer. GetCurrentPPTFakeSliderTexture never reaches that
  // entry while no picture file exists.
  m_mapPixmapCache[image] = std::move(owned);
  // Being in this map marks the page as one that DropH5PPTWBoradChanges discards.
  m_mapNewWBoardPages[id] = GetWboardExtSrcPath(id, false);
  if (ZUZ_CHECK_AS(AssertCheck, m_lvPPTPages, "0")) {
    InsertItemToPreviewerList(static_cast<int>(m_CurrentPageIndex), true, id);
    m_dwTotalPage += 1;
    ZUZ_INFO("[H5PPT]insertWboardPage after {} totalPage:{}, pageid:{}", m_CurrentPageIndex, m_dwTotalPage, id);
    m_CurrentPageIndex += 1;
    m_lvPPTPages->update();
  }
  FlushWBoardInfo(0);
}

void CH5PPTWebPageLogic::RemoveH5PPTWBoardPage(uint32_t pageId) {
  Zuz::UIUtil::BusyCorsor::CBusyCursorHelper busy(m_pWebCtrl);
  const uint32_t position = GetPageIndexById(pageId, m_vecIds);
  // Only a whiteboard page leaves, and an id that is not there changes nothing.
  if (position == kNoPage || !IsWBoardPage(pageId)) return;
  QFile::remove(GetThumbnailPath(pageId));
  // The position counts from 1, the vector from 0. The model row is taken out further down by the
  // same offset, which keeps both in step.
  m_vecIds.erase(m_vecIds.begin() + (position - 1));
  QFile::remove(GetWboardExtSrcPath(pageId, true));
  m_mapPixmapCache.erase(GetWboardExtSrcPath(pageId, true));
  m_mapNewWBoardPages.erase(pageId);
  // A page of an earlier opening leaves the extension file too; the web page keeps it until it loads again.
  m_mapExtensionPages.erase(pageId);

  ZUZ_INFO("[H5PPT]Before removeWboardPage curPage:{} totalPage:{}", m_CurrentPageIndex, m_dwTotalPage);
  // On page 8 of 8 the count falls to 7, so the current page must fall with it or it would lie
  // beyond the end.
  if (m_CurrentPageIndex == m_dwTotalPage) --m_CurrentPageIndex;
  --m_dwTotalPage;
  ZUZ_INFO("[H5PPT]after removeWboardPage curPage:{} totalPage:{}", m_CurrentPageIndex, m_dwTotalPage);
  if (ZUZ_CHECK_AS(AssertCheck, m_lvPPTPages && m_pListModel, "0")) {
    m_pListModel->removeRow(static_cast<int>(position) - 1);
    m_lvPPTPages->update();
    GoToPage(m_CurrentPageIndex - 1);
  }
  FlushWBoardInfo(0);
}

// Nothing is removed here: the callback gets the request to confirm. It is given the page id
// because a row number changes when pages are inserted or removed before it.
void CH5PPTWebPageLogic::OnBtnEraseWboardClick(const QModelIndex& index) {
  const auto data = index.data(kPreviewItemDataRole).value<PreviewItemData>();
  if (ZUZ_CHECK_AS(AssertCheck, m_h5PPTCB, "m_h5PPTCB")) m_h5PPTCB->OnH5PPTWboardPageEraseConfirm(data.dwPageId);
}

// Overwrites the page's thumbnail with a scaled copy; the picture itself is not changed or taken
// over. The row is refreshed only after a successful save, since painting reads the file.
void CH5PPTWebPageLogic::SyncH5PPTWboradPage(QPixmap* picture, uint32_t pageId) {
  if (!ZUZ_CHECK_AS(AssertCheck, picture, "hWbTexture")) return;
  Zuz::UIUtil::BusyCorsor::CBusyCursorHelper busy(m_pWebCtrl);
  ZUZ_LOG(kTag, "[H5PPT]保存新白板页缩略图 page:{}", GetPageIndexById(pageId, m_vecIds));
  if (picture->scaled(kszWBThumbnailSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
          .save(GetThumbnailPath(pageId), "PNG")) {
    RefreshWboardThumbnail(pageId);
  } else {
    ZUZ_ERROR("【H5PPT】保存新白板缩略图失败 page={}", pageId);
  }
}

void CH5PPTWebPageLogic::RefreshWboardThumbnail(uint32_t pageId) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_lvPPTPages && m_pListModel, "m_lvPPTPages && m_pListModel")) return;
  const uint32_t position = GetPageIndexById(pageId, m_vecIds);
  if (position == kNoPage) return;
  const QModelIndex row = m_pListModel->index(static_cast<int>(position) - 1, 0);
  auto data = row.data(kPreviewItemDataRole).value<PreviewItemData>();
  data.strThumbnail = GetThumbnailPath(pageId);
  // Storing it again repaints the row, which reads the file afresh.
  m_pListModel->setData(row, QVariant::fromValue(data), kPreviewItemDataRole);
  m_lvPPTPages->update();
}

// Discards the pages in m_mapNewWBoardPages with their ids and files; whiteboard pages known only
// from m_mapExtensionPages stay.
void CH5PPTWebPageLogic::DropH5PPTWBoradChanges() {
  while (!m_mapNewWBoardPages.empty()) {
    // A copy, because the map entry that holds the key is erased at the end of the round.
    const uint32_t id = m_mapNewWBoardPages.begin()->first;
    QFile::remove(GetThumbnailPath(id));
    if (const auto found = std::ranges::find(m_vecIds, id); found != m_vecIds.end()) m_vecIds.erase(found);
    // A blank page has no picture file; remove then just returns false.
    QFile::remove(GetWboardExtSrcPath(id, true));
    m_mapNewWBoardPages.erase(m_mapNewWBoardPages.begin());
  }
  // The package's lists drop them too, so that the next opening finds no page without its files.
  if (m_pWebCtrl) FlushWBoardInfo(0);
}

bool CH5PPTWebPageLogic::SaveH5PPTWBoradChanges() {
  Zuz::UIUtil::BusyCorsor::CBusyCursorHelper busy(m_pWebCtrl);
  // True only when both were written. If the ids fail, the extension file is not tried.
  return FlushIds() && FlushExtension();
}

// Gives the picture behind the current whiteboard page, or null for a page of the courseware and
// for a blank page, which has no file. The shared pointer keeps the pixmap alive for its holder
// even after RemoveH5PPTWBoardPage drops it from the cache.
std::shared_ptr<QPixmap> CH5PPTWebPageLogic::GetCurrentPPTFakeSliderTexture() {
  const uint32_t id = GetH5PPTCurPageId();
  if (!IsWBoardPage(id)) return nullptr;
  const QString path = GetWboardExtSrcPath(id, true);
  if (!QFile::exists(path)) return nullptr;
  // The reference points into the map, so filling it on the next line also fills the cache, and
  // later calls need not decode the file again.
  std::shared_ptr<QPixmap>& cached = m_mapPixmapCache[path];
  if (!cached) cached = std::make_shared<QPixmap>(path);
  return cached;
}

// Writes both lists whatever the outcome of the first, and reports no result, unlike
// SaveH5PPTWBoradChanges. The argument is not used.
void CH5PPTWebPageLogic::FlushWBoardInfo(int) {
  if (!ZUZ_CHECK_POINTER(m_pWebCtrl)) return;
  FlushExtension();
  FlushIds();
}

void CH5PPTWebPageLogic::OnRButtonDown(QMouseEvent* event) {
  if (!ZUZ_CHECK_AS(AssertCheck, event, "mouse")) return;
  if (!m_CurrentPageIndex || !m_dwTotalPage) {
    if (m_nH5PPTVersion != kVersionOld) Zuz::UIUtil::ShowToast(tr("正在初始化PPT,\u00A0请稍候(042-112.1)"));
    return;
  }
  if (!m_pContextMenu) {
    QMenu* menu = Zuz::UIUtil::ZuzWidget::CreateZuzMenu(nullptr, true);
    QMenu* jump = menu->addMenu("跳转到页");
    jump->setObjectName("jumpPage");
    auto* pages = new QActionGroup(jump);
    pages->setExclusive(true);
    for (uint32_t page = 1; page <= m_dwTotalPage; ++page) {
      QAction* action = jump->addAction(QString("第%1页").arg(page));
      // The object name is the command that OnContextMenuItemClicked looks at. All page entries
      // share one name and are told apart by their data, the page number from 1.
      action->setObjectName("jumpPage");
      action->setCheckable(true);
      action->setChecked(page == m_CurrentPageIndex);
      action->setData(page);
      pages->addAction(action);
    }
    for (const auto& [text, name] :
         {std::pair("上一步", "PrePage"), std::pair("下一步", "nextPage"),
          std::pair("删除本地H5PPT(以便重新从云端下载)", "reloadFromCloud"), std::pair("查看本地H5文件", "openDir")}) {
      menu->addAction(text)->setObjectName(name);
    }
    // A menu's triggered signal also fires for the actions of its submenus, so this one connection
    // serves the page entries too.
    ZUZ_CHECK_AS(AssertCheck, connect(menu, &QMenu::triggered, this, &CH5PPTWebPageLogic::OnContextMenuItemClicked),
                 "connection");
    m_pContextMenu = menu;
  }
  // popup returns at once; the choice arrives later through the triggered signal.
  m_pContextMenu->popup(event->globalPos());
}

void CH5PPTWebPageLogic::OnContextMenuItemClicked(QAction* action) {
  if (!ZUZ_CHECK_AS(AssertCheck, action, "action")) return;
  if (!ZUZ_CHECK_POINTER(m_pWebCtrl)) return;
  const QString name = action->objectName();
  if (name == "jumpPage") {
    const int page = action->data().toInt();
    if (ZUZ_CHECK_AS(AssertCheck, page >= 0, "0")) GoToPage(static_cast<unsigned>(page));
  } else if (name == "PrePage") {
    GoToPrePage();
  } else if (name == "nextPage") {
    GoToNextPage();
  } else if (name == "reloadFromCloud") {
    QWidget* parent = m_pWebCtrl->parentWidget() ? m_pWebCtrl->parentWidget() : m_pWebCtrl.data();
    // The box is asynchronous: this method goes on and returns before the answer, and only the
    // first button deletes the package.
    Zuz::UIUtil::ShowMsgBoxAsync(parent, QObject::tr("确认删除本地H5PPT？"), {},
                                 CZuzMsgBoxWidget::ZuzMsgBox_MB_USERDEFINE,
                                 {this,
                                  [this](CZuzMsgBoxWidget::ZuzMsgBoxID answer) {
                                    if (answer == CZuzMsgBoxWidget::ZuzMsgBox_IDBUTTON1) DeleteLocalPackage();
                                  }},
                                 true, "是", "否", {}, 0, kAskTimeoutMs);
  } else if (name == "openDir") {
    m_strH5PPTDir = Util::FS::GetParentDir(m_strPPTPath);
    Zuz::Misc::OpenUrlRaw(QUrl("file:" + m_strH5PPTDir));
  }
  // The menu took the keyboard; the focus goes back so that keys reach the web page again.
  if (m_pWebCtrl) m_pWebCtrl->setFocus(Qt::OtherFocusReason);
}

// Only a lesson's own folder below the packages' root is deleted: a page path with no folder of its own would
// otherwise name "/" or the root itself.
void CH5PPTWebPageLogic::DeleteLocalPackage() {
  // cleanPath resolves ".." and strips a trailing slash, so the comparison below works on plain
  // paths. With the root "/p/h5", the folder "/p/h5/12" passes, while "/p/h5x" and "/p/h5/../x" do
  // not.
  const QString folder = QDir::cleanPath(Util::FS::GetParentDir(m_strPPTPath));
  const QString root = QDir::cleanPath(Zuz::Server::PPTConvetToH5Server::GetPPTConverDirRoot());
  if (!folder.startsWith(root + "/")) return ZUZ_ERROR("【H5PPT】不删除课件包以外的目录 {}", folder);
  // cleanPath took the closing slash away, and both the deletion and GetThumbnailPath need it.
  m_strH5PPTDir = folder + "/";
  Zuz::Misc::DeleteDirAllFilesPathEndWithSlash(m_strH5PPTDir);
  ClosePPTFile();
}
