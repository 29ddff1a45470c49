/*
 * Keeps one HandsUpItemData per row in the item's DisplayRole and draws the row's widgets from it.
 * Reads return copies, so a change takes effect only after Store, and UpdateUIAsItemDataState then
 * redraws from the stored record. The record also carries the pointers to the row's labels and
 * button, which AddItem fills in. Order changes only when sortItems runs, and rows marked
 * HandsNone stay visible until SortAndUpdate sweeps them out. Network quality is held apart from
 * the rows, by uin, so it can arrive before a row exists.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/handsup/handslist/hands_list.h"

#include <QCoreApplication>
#include <QPixmap>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/ui/behaviours/auto_show.h"
#include "lite/application/Brisa/util/ui/behaviours/docking.h"
#include "lite/application/Brisa/util/ui/widgets/text.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr char kLogTag[] = "举手|MultiVideo|CVykZuzHandsListCtrl";
constexpr int kRowHeight = 30;
// The name label gives up 38 pixels of width while the network picture is shown and takes them
// back when it is hidden.
constexpr QSize kNameWithTag(90, kRowHeight);
constexpr QSize kNameAlone(128, kRowHeight);
constexpr int kMicLevelPictures = 5;
constexpr int kMicLevelOffset = 20;
constexpr int kMicLevelStep = 25;

const int kMetaType = qRegisterMetaType<HandsUpItemData>("HandsUpItemData");

// Gives a null pointer when the row has no child of that name and type, so users of the result
// test it first. The QPointer also turns null once the widget is destroyed.
template <class T>
QPointer<T> FindIn(QWidget* row, const char* name) {
  T* found = row->findChild<T*>(name);
  ZUZ_CHECK_AS(AssertCheck, found, name);
  return found;
}

}  // namespace

bool ZuzHandsListWidgetItem::operator<(const QListWidgetItem& other) const {
  return data(Qt::DisplayRole).value<HandsUpItemData>().m_nRank <
         other.data(Qt::DisplayRole).value<HandsUpItemData>().m_nRank;
}

CVykZuzHandsList::CVykZuzHandsList(QWidget* parent, CUIClassControllerBase* owner, IVykZuzHandsListCallback* callback)
    : QListWidget(parent), m_callback(callback), m_owner(owner) {
  setSelectionMode(QAbstractItemView::NoSelection);
}

QString CVykZuzHandsList::Tr(const char* text) const { return QCoreApplication::translate("CVykZuzHandsList", text); }

// Returns a copy; editing it leaves the row untouched until Store writes it back.
HandsUpItemData CVykZuzHandsList::DataOf(const QListWidgetItem* item) {
  return item->data(Qt::DisplayRole).value<HandsUpItemData>();
}

void CVykZuzHandsList::Store(QListWidgetItem* item, const HandsUpItemData& data) {
  item->setData(Qt::DisplayRole, QVariant::fromValue(data));
}

// On false no item was added, either because the row widget could not be created or because it
// lacks the status area. The caller's record may already hold some widget pointers by then.
bool CVykZuzHandsList::AddItem(HandsUpItemData& data) {
  ZUZ_LOG(kLogTag, "AddItem {}", data.uin);
  QWidget* row = nullptr;
  if (m_owner) Zuz::Core::CreateGFObjectInContext(m_owner->GetContextID(), kItemDescription, &row, this);
  if (!ZUZ_CHECK_AS(RequireCheck, row, "row widget")) return false;
  row->setParent(this);
  data.m_pItemWidget = row;
  data.m_pName = FindIn<QLabel>(row, "Zuz_Hands_Name_Label");
  data.m_pStatusImage = FindIn<QLabel>(row, "Zuz_Hands_StatusImage_Label");
  if (data.m_pStatusImage) {
    data.m_pStatusImage->hide();
    data.m_pStatusImage->setScaledContents(true);
  }
  data.m_pQuestionImage = FindIn<QLabel>(row, "Zuz_Hands_QuestionImage_Label");
  if (data.m_pQuestionImage && m_d12) data.m_pQuestionImage->hide();
  QPointer<QWidget> area = FindIn<QWidget>(row, "Zuz_Hands_Status_Area");
  if (!area) {
    // The operator button needs the area to dock into. The widget is already a child of the list,
    // so it is hidden when it gets no item.
    row->hide();
    return false;
  }

  auto* button = new QPushButton(area);
  button->setObjectName("Zuz_Hands_Op_Btn");
  button->hide();
  data.m_pOperatorBtn = button;
  // The right is read each time the button is about to show, so a later
  // SetSelfHaveDealAnserQuestionRight also affects rows that already exist.
  Zuz::UIUtil::AutoShow::ShowWhen(row, button, Zuz::UIUtil::AutoShow::ShowOnHover,
                                  {this, [this](QWidget*, QWidget* shown, bool) {
                                     if (!m_questionRight && shown) shown->hide();
                                   }});
  Zuz::UIUtil::Layout::SetDockToTarget(button, area, Zuz::UIUtil::Layout::DockFill);
  // The click reports the row as it was added.
  connect(button, &QPushButton::clicked, this,
          [this, button, added = data] { OnOperatorButtonClicked(button, added); });

  data.m_pNetStateImage = FindIn<QLabel>(row, "Zuz_Hands_NetStateImage_Label");
  if (data.m_pNetStateImage) {
    data.m_pNetStateImage->hide();
    data.m_pNetStateImage->setScaledContents(true);
  }

  // Constructing the item with the list as parent appends it at once, which setItemWidget needs.
  // The record must be stored before the refresh, because the refresh reads it back from the item
  // and looks the row up by uin.
  auto* item = new ZuzHandsListWidgetItem(this);
  item->setSizeHint(QSize(0, kRowHeight));
  Store(item, data);
  UpdateUIAsItemDataState(item);
  setItemWidget(item, row);
  sortItems(Qt::AscendingOrder);
  return true;
}

QListWidgetItem* CVykZuzHandsList::GetItemWidgetByUin(quint64 uin) const {
  for (int i = 0; i < count(); ++i) {
    if (DataOf(item(i)).uin == uin) return item(i);
  }
  return nullptr;
}

bool CVykZuzHandsList::UpdateItemData(quint64 uin, const HandsUpItemData& data) {
  return UpdateItemData(GetItemWidgetByUin(uin), data);
}

// A null item, as the lookup gives for an unknown uin, returns false. A changed rank moves the row
// only at the next sort.
bool CVykZuzHandsList::UpdateItemData(QListWidgetItem* item, const HandsUpItemData& data) {
  if (!item) return false;
  Store(item, data);
  UpdateUIAsItemDataState(item);
  return true;
}

// The result tells whether a row was found; an unknown uin is never added. On removal the sort
// also sweeps out other rows already marked HandsNone, while other states redraw just this row.
bool CVykZuzHandsList::UpdateItemHandState(quint64 uin, HandsState state) {
  if (state == HandsNone) {
    const bool removed = RemoveItem(uin);
    SortAndUpdate();
    return removed;
  }
  QListWidgetItem* item = GetItemWidgetByUin(uin);
  if (!item) return false;
  HandsUpItemData data = DataOf(item);
  data.m_state = state;
  return UpdateItemData(item, data);
}

bool CVykZuzHandsList::RemoveItem(quint64 uin) {
  ZUZ_LOG(kLogTag, "RemoveItem {}", uin);
  // Forgotten even when there is no row, so a student who raises a hand again does not start with
  // the old network picture. ClearItems and SortAndUpdate keep the remembered values.
  m_netQuality.erase(uin);
  QListWidgetItem* item = GetItemWidgetByUin(uin);
  if (!item) return false;
  // takeItem hands ownership to the caller, so the item has to be deleted here.
  delete takeItem(row(item));
  return true;
}

bool CVykZuzHandsList::ClearItems() {
  clear();
  return true;
}

void CVykZuzHandsList::SortAndUpdate() {
  // The index advances only when a row stays, because after a removal the next row slides into the
  // same position.
  for (int i = 0; i < count();) {
    if (DataOf(item(i)).m_state == HandsNone) {
      delete takeItem(i);
    } else {
      UpdateUIAsItemDataState(item(i++));
    }
  }
  sortItems(Qt::AscendingOrder);
}

bool CVykZuzHandsList::GetItemdata(quint64 uin, HandsUpItemData& data) const {
  QListWidgetItem* item = GetItemWidgetByUin(uin);
  // When there is no such row, the caller's record is left as it was, so it can be prepared with
  // defaults beforehand.
  if (item) data = DataOf(item);
  return item;
}

bool CVykZuzHandsList::GetItemHandState(quint64 uin, HandsState& state) const {
  QListWidgetItem* item = GetItemWidgetByUin(uin);
  if (item) state = DataOf(item).m_state;
  return item;
}

int CVykZuzHandsList::GetHandsOnCount() const {
  int onStage = 0;
  for (int i = 0; i < count(); ++i) onStage += DataOf(item(i)).m_state == HandsOnStage;
  return onStage;
}

// Without `strict` any row counts. With it the hand must be in state 2 or on stage and its mode
// must be 0, so a row in state 2 with mode 1 passes only the loose test.
bool CVykZuzHandsList::IsUinInHandsupList(quint64 uin, bool strict) const {
  QListWidgetItem* item = GetItemWidgetByUin(uin);
  if (!item) return false;
  if (!strict) return true;
  const HandsUpItemData data = DataOf(item);
  constexpr int kAnswering = 2;
  return (data.m_state == kAnswering || data.m_state == HandsOnStage) && data.m_nMode == 0;
}

// Appends to the caller's list without clearing it. The name falls back from the show name to the
// remark, for teachers and managers only, then to the nickname and finally to the uin as digits,
// so it is never empty.
void CVykZuzHandsList::GetHandsStuUpList(std::vector<IUIHandsUpController::HandsUpStu>& list) const {
  const bool remarkShown = m_owner && m_owner->IsForTeacherOrMgr();
  for (int i = 0; i < count(); ++i) {
    const HandsUpItemData data = DataOf(item(i));
    QString name = data.m_strShowName;
    if (name.isEmpty() && remarkShown) name = data.remark;
    if (name.isEmpty()) name = data.nickName;
    if (name.isEmpty()) name = QString::number(data.uin);
    list.push_back({data.uin, name, data.m_state == HandsOnStage});
  }
}

void CVykZuzHandsList::ClearAllOnState() {
  for (int i = 0; i < count();) {
    if (DataOf(item(i)).m_state == HandsOnStage) {
      delete takeItem(i);
    } else {
      ++i;
    }
  }
  // Redraws and sorts the rows that were not on stage.
  SortAndUpdate();
}

bool CVykZuzHandsList::UpdateOnStateByRspList(const std::set<quint64>& uins) {
  bool marked = false;
  for (int i = 0; i < count(); ++i) {
    HandsUpItemData data = DataOf(item(i));
    if (uins.contains(data.uin)) continue;
    ZUZ_INFO("【举手】拉取到用户{}音视频下台,从举手列表中清除", data.uin);
    // Marking instead of deleting keeps the indexes stable during the loop. The row looks
    // unchanged until SortAndUpdate removes it.
    data.m_state = HandsNone;
    Store(item(i), data);
    marked = true;
  }
  return marked;
}

// Passing -1 asks for the remembered quality; when none is known it stays -1 and the picture is
// hidden. Quality 2 on stage shows netstate_point2.png, while 0 shows a picture only in a D12
// class.
bool CVykZuzHandsList::SetItemAudioBufferStatic(quint64 uin, int quality) {
  if (quality == -1) {
    if (auto known = m_netQuality.find(uin); known != m_netQuality.end()) quality = known->second;
  } else {
    // Stored before the row is looked up, so a value that arrives early is drawn when AddItem
    // refreshes the new row.
    m_netQuality[uin] = quality;
  }
  QListWidgetItem* item = GetItemWidgetByUin(uin);
  if (!item) return true;
  const HandsUpItemData data = DataOf(item);
  if (!data.m_pNetStateImage || !data.m_pName) return true;
  const bool shown = data.m_state == HandsOnStage && (quality > 0 || (quality == 0 && m_d12));
  if (shown) {
    data.m_pNetStateImage->setPixmap(
        QPixmap(QString(":/res/pic/classroom/netstateindicator/netstate_point%1.png").arg(quality)));
    data.m_pNetStateImage->show();
    data.m_pName->setFixedSize(kNameWithTag);
  } else {
    data.m_pNetStateImage->hide();
    data.m_pName->setFixedSize(kNameAlone);
  }
  return true;
}

// Changes the picture only. The record's m_nMicLevel stays the same, and the next full refresh
// draws from that field again.
bool CVykZuzHandsList::SetItemAudioMicPeekLevel(quint64 uin, int level) {
  QListWidgetItem* item = GetItemWidgetByUin(uin);
  if (!item) return false;
  const HandsUpItemData data = DataOf(item);
  if (!data.m_pStatusImage) return false;
  UpdateMicIconByLevel(level, data.m_pStatusImage);
  return true;
}

// Levels 0 to 4 give picture 0, 5 to 29 picture 1, 30 to 54 picture 2, 55 to 79 picture 3 and 80
// to 104 picture 4. Level 100 gives 120 / 25 = 4, while 105 gives 5 and wraps to picture 0, so
// levels should arrive capped at 100.
void CVykZuzHandsList::UpdateMicIconByLevel(int level, QLabel* label) {
  if (!ZUZ_CHECK_AS(AssertCheck, label, "label")) return;
  // C++ division and remainder keep the dividend's sign, so levels below -20 name no picture.
  const int index = ((level + kMicLevelOffset) / kMicLevelStep) % kMicLevelPictures;
  label->setPixmap(QPixmap(QString(":/res/pic/classroom/avstate/miclevel/mic_level%1.png").arg(index)));
}

void CVykZuzHandsList::SetStageIsFull(bool full, int maxOnStage) {
  // A change in either direction cuts from the end of the display order: with 8 rows and a maximum
  // of 6 the last two go. The floor of 0 ends the loop at an empty list even for a negative
  // maximum. When the flag stays the same, only the number for the tooltip changes.
  if (full != m_stageFull) {
    m_stageFull = full;
    while (count() > std::max(maxOnStage, 0)) delete takeItem(count() - 1);
  }
  m_maxOnStage = maxOnStage;
}

void CVykZuzHandsList::UpdateOperatorBtn(const HandsUpItemData* data) {
  if (!ZUZ_CHECK_AS(AssertCheck, data && data->m_pOperatorBtn, "m_pOperatorBtn")) return;
  QPushButton* button = data->m_pOperatorBtn;
  // The button is reused across states, so a disabled state or tooltip left from the previous one
  // is reset first.
  button->setEnabled(true);
  button->setToolTip({});
  if (data->m_state == HandsCalled) {
    button->setText(Tr("上台"));
    button->setEnabled(false);
  } else if (data->m_state == HandsOnStage) {
    // Stays enabled on a full stage, since ending a turn is what frees a place.
    button->setText(Tr("结束"));
  } else {
    button->setText(Tr("上台"));
    if (m_stageFull) {
      button->setEnabled(false);
      button->setToolTip(Tr("当前上课老师过多，为保证稳定，只支持%1个学生上麦发言").arg(m_maxOnStage));
    }
  }
}

void CVykZuzHandsList::UpdateUIAsItemDataState(QListWidgetItem* item) {
  if (!ZUZ_CHECK_AS(AssertCheck, item, "item")) return;
  const HandsUpItemData data = DataOf(item);
  if (data.m_pName) {
    // With the right to handle questions the remark is shown, otherwise the nickname. If the
    // chosen one is empty, SetRoleText fills the label as it does outside D12 classes.
    const QString d12Name = m_questionRight ? data.remark : data.nickName;
    if (m_d12 && !d12Name.isEmpty()) {
      data.m_pName->setTextFormat(Qt::PlainText);
      data.m_pName->setText(d12Name);
      data.m_pName->setToolTip({});
    } else {
      Zuz::UIUtil::MemberItem::SetRoleText(data.m_pName, &data, m_questionRight);
    }
  }
  UpdateOperatorBtn(&data);
  if (data.m_pStatusImage) {
    UpdateMicIconByLevel(data.m_nMicLevel, data.m_pStatusImage);
    // The user's own row shows no microphone picture, even on stage.
    data.m_pStatusImage->setVisible(data.m_state == HandsOnStage && data.uin != Zuz::Core::GetSelfTinyID());
  }
  if (data.m_pQuestionImage) data.m_pQuestionImage->setVisible(!m_d12 && !data.m_strQuestion.isEmpty());
  // Hidden on this row first, because the call below finds its row by uin and draws on the first
  // match, which may be another row when a uin appears twice. That call also sets the width of the
  // name.
  if (data.m_pNetStateImage) data.m_pNetStateImage->hide();
  SetItemAudioBufferStatic(data.uin, -1);
}
