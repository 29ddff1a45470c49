#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <map>
#include <memory>
#include <string>

#include "lite/framework/edubase/context/delivery_list.h"
#include "lite/framework/edubase/context/event_handler.h"
#include "lite/framework/edubase/context/type_name.h"

class CCoreControllerBase;
class CZuzControllerMgr;

// A node of the tree that holds the client's state: the global context, and under it one for each open classroom.
// Main thread.
class CZuzContext : public QObject {
  Q_OBJECT

 public:
  static constexpr unsigned kGlobalID = 0xFFFFFFFF;
  // For lookups only: the open classroom with the lowest id.
  static constexpr unsigned kFirstClassRoomID = 0xFFFFFFFE;

  // A set of bits.
  enum ContextType : unsigned {
    kNoType = 0,
    kTeacherOrMgr = 2,
    kStudent = 4,
    kD12 = 8,
    kCourse = 16,
    kSimpleVideoRoom = 32,
    kCloudDesktopAssist = 64,
  };
  friend constexpr ContextType operator|(ContextType a, ContextType b) {
    return ContextType(unsigned{a} | unsigned{b});
  }

  enum ClassRoomType : unsigned { kOrdinaryClass = 0, kStudyGroup = 8, kLocalOnlineSchool = 11 };

  // The facts of a classroom, filled in by the classroom code.
  struct ContextExtInfo {
    bool bIsSwitchableRoom = false;  // Between a large and a small room.
    bool bCurIsSmallRoom = false;
    bool bRoomAuthFlag = false;
    int nSelfRole = 0;
    unsigned nLessonID = 0;
    unsigned nSubTermID = 0;
    unsigned nVideoRoomID = 0;  // 0 until the room authorisation names one.
    unsigned nTermID = 0;       // 0: the context id serves.
    unsigned nCourseID = 0;
    unsigned long long uCurrentTeacherUin = 0;
    unsigned nClassRoomType = kOrdinaryClass;
    std::string strBizVideoRoomAppIDName;  // Empty: the default client app id.
    unsigned nAgencyID = 0;
    unsigned nSdkAppID = 0;  // Of the real-time SDK, as the room authorisation gave it.
  };

  CZuzContext(CZuzContext* parent, unsigned id, ContextType type, QObject* owner = nullptr);
  ~CZuzContext() override;

  // The first step of tearing down: uninitialises the controllers.
  void UnInit();
  bool IsTearingDown() const { return m_tearingDown; }

  void AddChildContext(CZuzContext* child);
  void RemoveChildContext(CZuzContext* child);

  unsigned GetContextID() const { return m_contextID; }
  ContextType GetContextType() const { return m_type; }
  unsigned GetClassRoomType() const { return m_extInfo.nClassRoomType; }
  bool IsForD12() const { return HasType(kD12); }
  bool IsForSimpleVideoRoom() const { return HasType(kSimpleVideoRoom); }
  bool IsForTeacherOrMgr() const;
  bool IsForStudent() const;

  void SetContextMainWnd(QObject* pMainWnd);
  QObject* GetContextMainWnd() const;

  void SetExtData(const QMap<QString, QVariant>& data) { m_extData = data; }
  QMap<QString, QVariant> GetExtData() const { return m_extData; }
  QMap<QString, QVariant>& GetMiutableExtData() { return m_extData; }

  // Reports a read on the global context, and one before the video-room id is known.
  ContextExtInfo GetContextExtInfoStruct() const;
  ContextExtInfo& GetMiutableContextExtInfoStruct() { return m_extInfo; }

  // Takes the object, unless the name is taken: then false, and the caller keeps it.
  bool AddExtension(const QString& name, QObject* object);
  QObject* GetExtension(const QString& name) const;

  // 1, 2, 3 ... for each name.
  unsigned GetMulitInstanceName(const QString& name);

  CZuzControllerMgr* GetControllerMgr() const;

  // Searches this context and then its ancestors.
  CCoreControllerBase* FindController(const QString& cls, const QString& name, bool silent) const;
  template <class Interface>
  Interface* FindController(const QString& name = {}) const {
    return dynamic_cast<Interface*>(FindObject(BaseLib::InterfaceName<Interface>(), name, false));
  }
  // The same without a report when there is none.
  template <class Interface>
  Interface* TryFindController(const QString& name = {}) const {
    return dynamic_cast<Interface*>(FindObject(BaseLib::InterfaceName<Interface>(), name, true));
  }

  // The handler is called for as long as the caller keeps it.
  void ListenZuzEvent(const ZuzEventHandlerPtr& handler);
  template <class Event, class Host, class Function>
  [[nodiscard]] ZuzEventHandlerPtr ListenZuzEvent(Host* host, Function function) {
    ZuzEventHandlerPtr handler = MakeEventHandler<Event>(host, std::move(function));
    ListenZuzEvent(handler);
    return handler;
  }
  bool UnListenEvent(const QString& name, QObject* host);
  template <class Event>
  bool UnListenEvent(QObject* host) {
    return UnListenEvent(Event::getName(), host);
  }

  // Delivers here and then in each child, depth first, before it returns.
  void FireZuzEvent(EdunNotifyEvent* e);
  // The same from the root of the tree.
  void FireZuzGlobalEvent(EdunNotifyEvent* e);

  bool event(QEvent* e) override;

 private:
  using Children = BaseLib::DeliveryList<QPointer<CZuzContext>>;

  bool HasType(ContextType bit) const;
  bool IsGlobal() const;
  QObject* FindObject(const QString& cls, const QString& name, bool silent) const;

  const unsigned m_contextID;
  const ContextType m_type;
  bool m_tearingDown = false;
  QPointer<CZuzContext> m_parent;
  QPointer<CZuzControllerMgr> m_controllerMgr;
  Children m_children;
  QMap<QString, QVariant> m_extData;
  ContextExtInfo m_extInfo;
  std::map<QString, unsigned> m_instanceCounts;
  std::map<QString, std::unique_ptr<QObject>> m_extensions;
  QPointer<QObject> m_ptrContextMainWnd;
};
