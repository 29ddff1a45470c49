#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>

#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/handsup/handslist/hands_list.h"
#include "lite/framework/edubase/edudebug/debug.h"

// What the teacher does with a row: the operator button and the row's menu. Both end in the callback.

using ZuzHandsListCtrl::Event::ListEvent;

void CVykZuzHandsList::Report(ListEvent event, const HandsUpItemData& data) {
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_callback, "m_callback")) return;
  m_callback->OnHandsListEvent2(event, &data);
}

void CVykZuzHandsList::OnOperatorButtonClicked(QObject* sender, const HandsUpItemData& data) {
  auto* button = qobject_cast<QPushButton*>(sender);
  if (!ZUZ_CHECK_AS(RequireCheck, button, "button")) return;
  const QString text = button->text();
  if (text == Tr("上台")) return Report(ZuzHandsListCtrl::Event::UpStage, data);
  if (text == Tr("结束")) return Report(ZuzHandsListCtrl::Event::DownStage, data);
  if (text == Tr("取消举手")) return Report(ZuzHandsListCtrl::Event::CancelHandsUp, data);
}

void CVykZuzHandsList::contextMenuEvent(QContextMenuEvent* event) {
  const QPoint position = mapFromGlobal(QCursor::pos());
  QListWidgetItem* row = itemAt(position);
  if (!row || !m_questionRight) return;
  event->accept();
  QPointer<QMenu> menu = Zuz::UIUtil::ZuzWidget::CreateZuzMenu(this, true);
  const HandsUpItemData data = DataOf(row);
  const auto add = [&](const char* text, ListEvent code) {
    if (!ZUZ_CHECK_AS(SafePointerCheck, menu, "menu")) return;
    // The choice acts on this row's user, wherever the row has moved to meanwhile.
    menu->addAction(text, this, [this, position, uin = data.uin, code] { NofityListItemEvent(position, uin, code); });
  };
  if (data.m_state == HandsOnStage) {
    add("结束", ZuzHandsListCtrl::Event::DownStage);
  } else {
    add("上台", ZuzHandsListCtrl::Event::UpStage);
    if ((m_stageFull || data.m_state == HandsCalled) && menu) menu->setEnabled(false);
  }
  add("取消", ZuzHandsListCtrl::Event::CancelHandsUp);
  if (!m_d12) {
    add("发送消息", ZuzHandsListCtrl::Event::SendMessage);
    add("结束全部回答", ZuzHandsListCtrl::Event::EndAllAnswers);
  }
  if (menu) menu->exec(QCursor::pos());
}

void CVykZuzHandsList::NofityListItemEvent(const QPoint& position, quint64 uin, ListEvent event) {
  // Pushes may re-sort the list while the menu is open, so the row under the position may be another user's by now.
  QListWidgetItem* row = itemAt(position);
  if (!row || DataOf(row).uin != uin) row = GetItemWidgetByUin(uin);
  if (!row) {
    ZUZ_INFO("举手：所选用户{}已不在举手列表中", uin);
    return;
  }
  Report(event, DataOf(row));
}
