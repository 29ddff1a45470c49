#pragma once

#include <QMenu>
#include <QPointer>
#include <optional>
#include <string>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/member_context_menu.h"

// The menu that a teacher or a manager opens on a member of the class. Which items it offers follows the viewer's and
// the member's roles and rights, the class and the server's configuration (menu_building.cpp); a choice acts on the
// member the menu was opened on (menu_actions.cpp). One menu at a time; it deletes itself when it closes. Main thread.
class CMemberContextMenuCoreController : public CCoreClassControllerBase, public IMemberContextMenuCoreController {
 public:
  void ShowContextMenu(CUIClassControllerBase* parent, const QPoint& at, unsigned long long uin, int role, int uidType,
                       int loginType, int sex, const std::vector<int>& labels, const QString& nickName,
                       const QString& remark, const QString& extra,
                       const QVector<MemberContextMenuCustomType>& customItems) override;

  QAction* CreateMenuItemAction(QMenu* menu, const QString& name, const QString& text);
  void CreateStudentTagSubMenu(QMenu* menu, const QString& setLabelCallback, qint64 uin);
  void SetPickStudentMenuStatus(unsigned long long uin, QMenu* menu, bool video, int uidType);

  void OnMemberMenuItemClicked(QAction* action);
  void CallStudent(unsigned long long uin, bool video, const QString& nickName, int role, int sex, int label,
                   const QString& remark, int uidType);
  void OnSetRemarkResponse(int code, const std::string& error, const std::string& body);
  void OnSetStudentTagRsp(CUIClassControllerBase* parent, const QString& setLabelCallback, int code,
                          const std::string& error, const std::string& body);

  // The member the last menu was opened on. A choice made after a modal box has let another menu open acts on the
  // member it was made for, which is why the actions copy it first.
  struct Target {
    QPointer<CUIClassControllerBase> parent;
    unsigned long long uin = 0;
    QString remark;
    QString nickName;
    int role = 0;
    int sex = 0;
    int firstLabel = 0;
    int uidType = 0;
    int loginType = 0;
    bool chatToPellor = false;
    QString setLabelCallback;
  };
  const Target& LastTarget() const { return m_target; }
  QMenu* CurrentMenu() const { return m_pMenuForMemberContext; }

 private:
  // A new menu, or the one still open emptied.
  QMenu* PrepareMenu(CUIClassControllerBase& parent);
  QWidget* DialogParent(const Target& target) const;

  // The actions that need more than one call.
  void EditRemark(const Target& target);
  void AddToBlackList(const Target& target);
  void Kick(const Target& target);
  void InviteToSpeak(const Target& target, bool video);
  void SetStudentLabel(const Target& target, unsigned label);
  void SubmitReport(const QString& operation, std::optional<qint64> firstValue = std::nullopt);

  Target m_target;
  QPointer<QMenu> m_pMenuForMemberContext;
  QPointer<QMenu> m_connectedMenu;
};
