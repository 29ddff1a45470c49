#pragma once

#include <map>
#include <set>

class CZuzContext;

// Owns the global context and the classroom contexts. Main thread.
class ZuzContextMgr {
 public:
  static ZuzContextMgr* Instance();

  void setGlobalContext(CZuzContext* context) { global_ = context; }
  CZuzContext* GlobalContext() const { return global_; }

  // Also knows CZuzContext::kGlobalID and kFirstClassRoomID. Reports an id that it does not find.
  CZuzContext* GetContextByID(unsigned id) const;
  bool IsValidContext(const CZuzContext* context) const;
  // The classrooms by id. A copy, so that a walk may unregister them.
  std::map<unsigned, CZuzContext*> getAllContext() const { return classrooms_; }

  // A context already registered under the id is reported and deleted at once.
  void RegContext(unsigned id, CZuzContext* context);
  // Uninitialises the controllers at once. A classroom is deleted 1.5 s later, the global context at once.
  void UnRegContext(unsigned id);

 private:
  ZuzContextMgr() = default;

  void TearDownClassRoom(unsigned id, CZuzContext* context);

  CZuzContext* global_ = nullptr;
  std::map<unsigned, CZuzContext*> classrooms_;
  std::set<unsigned> unregistering_;
};
