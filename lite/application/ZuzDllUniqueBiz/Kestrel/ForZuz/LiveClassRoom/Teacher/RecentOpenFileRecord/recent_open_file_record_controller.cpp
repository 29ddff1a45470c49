/*
 * Keeps a list of recently opened paths in the settings and shows it on up to six buttons.
 * AddFileRecord puts an entry at the front, saves the list and redraws later. UpdateConfigToUI
 * reads the list back and gives one record to each button it fills. A click then goes to Open,
 * which fires Evt_RequestOpenFile, or to EraseItem, which rewrites the list and redraws. The
 * buttons must be looked up before the first show, because that step connects their clicks.
 */
#include <QDataStream>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/util/misc/files.h"
#include "lite/application/Brisa/util/ui/behaviours/auto_show.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/recent_open_files.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

constexpr int kItemCount = 6;
// Joins path and extra info in one stored string, for example "a.ppt#$extinfo$#x". Lists already
// in the settings contain it, so with another value those entries would read as one long path.
constexpr char kExtInfoSeparator[] = "#$extinfo$#";
constexpr int kTextWidth = 270;
constexpr int kRedrawDelayMs = 2000;
constexpr int kCloseButtonSide = 14;
constexpr int kCloseButtonRightMargin = 12;
// Pinned so that Encode and Decode agree on the byte layout whatever Qt version the program is
// built with.
constexpr QDataStream::Version kStoredVersion = QDataStream::Qt_5_15;  // Version 19.

struct RecordInfo {
  QString path;
  QString extInfo;
};

// No separator gives a bare path, and exactly one gives path and extra info. With two or more the
// check reports, and the whole raw string is taken as the path with no extra info.
RecordInfo GetRecordInfoByRaw(const QString& raw) {
  const QStringList splited = raw.split(kExtInfoSeparator);
  if (splited.size() == 2) return {splited[0], splited[1]};
  ZUZ_CHECK_AS(AssertCheck, splited.size() == 1, "splited.size() == 1");
  return {raw, {}};
}

QByteArray Encode(const QStringList& records) {
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  stream.setVersion(kStoredVersion);
  stream << records;
  return bytes;
}

// Anything that does not read as such a list is an empty one.
QStringList Decode(const QByteArray& bytes) {
  QDataStream stream(bytes);
  stream.setVersion(kStoredVersion);
  QStringList records;
  stream >> records;
  // QDataStream reports short or corrupt input only through its status. An empty byte array also
  // ends here, since even the length of the list cannot be read.
  if (stream.status() != QDataStream::Ok) return {};
  return records;
}

}  // namespace

// The panel of the entries a sharing tab opened last. Every button keeps the record it shows, so that a click
// between a change of the list and the redraw still opens or erases that record. Main thread.
class CUIRecentOpenFileRecordController : public CUIClassControllerBase, public IUIRecentOpenFileRecordController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  struct HistoryItem {
    void AddCloseBtnToMainBtn();

    // Both pointers turn null by themselves when Qt destroys the widgets, so users of an item test
    // them first.
    QPointer<QPushButton> m_pMainBtn;
    QPointer<QPushButton> m_pCloseBtn;
    QString record;  // The raw record the button shows; empty while hidden.
  };

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameWillFirstShow() override;
  void AddFileRecord(const QString& path, const QString& extInfo) override;
  void SetFileRecordTag(const QString& tag) override;

 private:
  // A tag that has been set is the whole settings key. The controller name with "_rec" serves only
  // while no tag is set.
  QString Key() const { return m_recordTag.isEmpty() ? GetControllerName() + "_rec" : m_recordTag; }
  void ReadRecords();
  void WriteRecords();
  void UpdateConfigToUI();
  void EraseItem(const QString& record);
  void Open(const QString& record);

  // The click handlers keep pointers to these elements. The vector must therefore not grow or be
  // reordered once OnHostFrameWillFirstShow has run.
  std::vector<HistoryItem> m_vecHistoryItems;
  QStringList m_vecHistoryItemsFile;
  QString m_recordTag;
};

ZUZ_REGISTER_CONTROLLER(CUIRecentOpenFileRecordController, IUIRecentOpenFileRecordController);

// The close button is a child of the main button, so it moves and dies with it. The stretch in
// front pushes it to the right edge. A second call stops at the null check and adds no second
// layout.
void CUIRecentOpenFileRecordController::HistoryItem::AddCloseBtnToMainBtn() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_pMainBtn, "m_pMainBtn")) return;
  if (!ZUZ_CHECK_AS(AssertCheck, m_pCloseBtn == nullptr, "m_pCloseBtn == nullptr")) return;
  m_pCloseBtn = new QPushButton("╳", m_pMainBtn);
  m_pCloseBtn->setFixedSize(kCloseButtonSide, kCloseButtonSide);
  m_pCloseBtn->setObjectName("RecentOpenItemCloseBtn");
  auto* layout = new QHBoxLayout(m_pMainBtn);
  layout->setContentsMargins(0, 0, kCloseButtonRightMargin, 0);
  layout->addStretch();
  layout->addWidget(m_pCloseBtn);
}

void CUIRecentOpenFileRecordController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  m_vecHistoryItems.resize(kItemCount);
  for (int i = 0; i < kItemCount; ++i) {
    // Names count from 1, so index 0 looks up "item_1 RecentOpenItem". The first failure ends the
    // search and leaves the later pointers null, which the other methods allow for.
    if (!GetElementByNameFromHost(QString("item_%1 RecentOpenItem").arg(i + 1), m_vecHistoryItems[i].m_pMainBtn, true,
                                  true)) {
      ZUZ_REPORT(AssertCheck, "m_vecHistoryItems[i].m_pMainBtn");
      break;
    }
  }
}

void CUIRecentOpenFileRecordController::OnHostFrameWillFirstShow() {
  for (HistoryItem& item : m_vecHistoryItems) {
    if (!ZUZ_CHECK_AS(AssertCheck, item.m_pMainBtn, "m_pMainBtn")) continue;
    // A hidden button keeps its space, so the layout does not jump when the list gets shorter.
    Zuz::UIUtil::SetRetainSizeWhenWidgetHidden(item.m_pMainBtn);
    item.AddCloseBtnToMainBtn();
    item.m_pMainBtn->setStyleSheet("Text-align:left");
    if (!item.m_pCloseBtn) continue;
    item.m_pCloseBtn->hide();
    Zuz::UIUtil::AutoShow::ShowWhen(item.m_pMainBtn, item.m_pCloseBtn, Zuz::UIUtil::AutoShow::ShowOnHover);
    // The handlers read the record through this pointer at click time, so they follow each redraw
    // without being connected again.
    HistoryItem* shown = &item;
    ZUZ_CHECK_AS(AssertCheck,
                 connect(item.m_pMainBtn, &QPushButton::clicked, this, [this, shown] { Open(shown->record); }),
                 "connection");
    ZUZ_CHECK_AS(AssertCheck,
                 connect(item.m_pCloseBtn, &QPushButton::clicked, this, [this, shown] { EraseItem(shown->record); }),
                 "connection");
  }
  UpdateConfigToUI();
}

void CUIRecentOpenFileRecordController::SetFileRecordTag(const QString& tag) {
  m_recordTag = tag;
  UpdateConfigToUI();
}

void CUIRecentOpenFileRecordController::ReadRecords() {
  QVariant stored;
  if (!BaseLib::Base::GetConfig(Key(), stored, true)) return;
  m_vecHistoryItemsFile = Decode(stored.toByteArray());
}

void CUIRecentOpenFileRecordController::WriteRecords() {
  BaseLib::Base::SetConfig(Key(), QVariant(Encode(m_vecHistoryItemsFile)), true);
}

// The list is read first, so that an entry added before the panel was ever shown keeps the stored ones.
void CUIRecentOpenFileRecordController::AddFileRecord(const QString& path, const QString& extInfo) {
  ReadRecords();
  for (qsizetype i = 0; i < m_vecHistoryItemsFile.size(); ++i) {
    // Only the path is compared, so opening the same path with other extra info replaces the old
    // entry instead of adding a second one.
    if (GetRecordInfoByRaw(m_vecHistoryItemsFile[i]).path == path) {
      m_vecHistoryItemsFile.removeAt(i);
      break;
    }
  }
  m_vecHistoryItemsFile.prepend(extInfo.isEmpty() ? path : path + kExtInfoSeparator + extInfo);
  // One call adds at most one entry, so dropping the last one is enough to keep a list of six at
  // six.
  if (m_vecHistoryItemsFile.size() > kItemCount) m_vecHistoryItemsFile.removeLast();
  WriteRecords();
  // Only the redraw waits, for two seconds. The saved list is already up to date.
  BaseLib::Base::PostDelayInMainThread(QPointer(this), kRedrawDelayMs, [this] { UpdateConfigToUI(); });
}

void CUIRecentOpenFileRecordController::UpdateConfigToUI() {
  ReadRecords();
  size_t shown = 0;
  for (const QString& record : m_vecHistoryItemsFile) {
    // Counts filled buttons and not records, so a skipped record leaves no gap: if the first of
    // three is skipped, the second goes on the first button.
    if (shown == m_vecHistoryItems.size()) break;
    HistoryItem& item = m_vecHistoryItems[shown];
    if (!item.m_pMainBtn) break;
    const RecordInfo info = GetRecordInfoByRaw(record);
    const QFontMetrics metrics(item.m_pMainBtn->font());
    const QString fileName = QFileInfo(info.path).fileName();
    QString text;
    if (info.path.startsWith("http") || info.path.startsWith("rtmp")) {
      auto* videoRoom = TryFindController<IVideoRoomCoreController>();
      if (!videoRoom || !videoRoom->IsUseingWavoSDK()) {
        // The record is only left out of the display. It stays in the stored list and still counts
        // towards the six.
        ZUZ_TRACE(ZUZ_LOG_INFO, "非WAVO课程类型，最近打开列表中的URL忽略: {}", info.path);
        continue;
      }
      text = metrics.elidedText(info.path, Qt::ElideRight, kTextWidth);
    } else {
      // Cutting in the middle keeps the file extension readable, while a URL is cut at the end so
      // that its host stays visible.
      text = metrics.elidedText(fileName, Qt::ElideMiddle, kTextWidth);
    }
    item.m_pMainBtn->setText(text);
    item.m_pMainBtn->setToolTip(fileName);
    item.m_pMainBtn->show();
    item.record = record;
    ++shown;
  }
  for (size_t i = shown; i < m_vecHistoryItems.size(); ++i) {
    m_vecHistoryItems[i].record.clear();
    if (m_vecHistoryItems[i].m_pMainBtn) m_vecHistoryItems[i].m_pMainBtn->hide();
  }
}

void CUIRecentOpenFileRecordController::Open(const QString& record) {
  if (!ZUZ_CHECK_AS(AssertCheck, !record.isEmpty(), "m_vecHistoryItemsFile.size() > i")) return;
  const RecordInfo info = GetRecordInfoByRaw(record);
  // Only a plain path must exist on disk. URLs, paths with the document prefix and entries marked
  // "webpage" are passed on without that test.
  const bool openable = info.path.startsWith("http", Qt::CaseInsensitive) ||
                        info.path.startsWith("rtmp", Qt::CaseInsensitive) ||
                        info.path.startsWith("文档:", Qt::CaseInsensitive) || info.extInfo.contains("webpage") ||
                        Zuz::Misc::IsFileExist(info.path);
  if (!openable) {
    Zuz::UIUtil::ShowToast(QString("找不到文件:%1，请检查路径后重试(042-110.7)").arg(info.path), 0);
    // A file that is gone also leaves the list, so the same dead entry is not offered again.
    return EraseItem(record);
  }
  Evt_RequestOpenFile event;
  event.strFilePath = info.path;
  event.strExtInfo = info.extInfo;
  event.strSenderName = GetControllerName();
  FireEvent(event);
}

void CUIRecentOpenFileRecordController::EraseItem(const QString& record) {
  ReadRecords();
  // Looks for the full raw string, since positions may have shifted after the button was drawn.
  // The argument can refer to the button's own record, which UpdateConfigToUI overwrites, so it
  // must not be read after that call.
  const qsizetype index = m_vecHistoryItemsFile.indexOf(record);
  if (!ZUZ_CHECK_AS(AssertCheck, index >= 0, "m_vecHistoryItemsFile.size() > i")) return;
  m_vecHistoryItemsFile.removeAt(index);
  WriteRecords();
  UpdateConfigToUI();
}
