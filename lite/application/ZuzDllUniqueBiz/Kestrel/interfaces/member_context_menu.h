#pragma once

#include <QPoint>
#include <QString>
#include <QVector>
#include <vector>

class CUIClassControllerBase;

// An item that the page adds to a member's menu; choosing it calls the page's callback.
struct MemberContextMenuCustomType {
  QString text;
  QString id;
  QString callback;
};

// The menu of what a teacher may do to a member of the class. Main thread.
class IMemberContextMenuCoreController {
 public:
  // `extra` is empty or a JSON object's text. The menu's parent is the asking controller's host.
  virtual void ShowContextMenu(CUIClassControllerBase* parent, const QPoint& at, unsigned long long uin, int role,
                               int uidType, int loginType, int sex, const std::vector<int>& labels,
                               const QString& nickName, const QString& remark, const QString& extra,
                               const QVector<MemberContextMenuCustomType>& customItems) = 0;

 protected:
  ~IMemberContextMenuCoreController() = default;
};
