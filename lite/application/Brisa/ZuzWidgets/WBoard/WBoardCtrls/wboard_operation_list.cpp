/*
 * Keeps a page as a log of operations and works out from it what shows. AddOperation settles the
 * id, lets ProcessLastOperation move ids between m_done and m_undone, and then stores and logs the
 * operation. GetPureDrawElemIdList replays m_done to find the visible ids, which
 * GetPureDrawElemList turns into elements and caches. The set and storage classes at the end find
 * lists by page and board.
 */
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation_list.h"

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_control_operations.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation_factory.h"
#include "lite/framework/edubase/edudebug/log.h"

namespace {

constexpr char kTag[] = "CWBoardOperationList";

// Takes out one occurrence at most; a value that is not there changes nothing.
template <class T>
void RemoveFirst(QVector<T>& values, const T& value) {
  const int at = values.indexOf(value);
  if (at >= 0) values.remove(at);
}

}  // namespace

CWBoardOperationList::CWBoardOperationList(QObject* parent) : m_pOperationFactory(new CWBoardOperationFactory) {
  setParent(parent);
}

// A QPointer only watches its object, and the factory has no parent, so it must be deleted here.
CWBoardOperationList::~CWBoardOperationList() { delete m_pOperationFactory.data(); }

bool CWBoardOperationList::SetPageId(unsigned page) {
  m_nPageId = page;
  return true;
}

bool CWBoardOperationList::GetOperation(unsigned id, WBoardOperationPtr& operation) {
  const auto found = m_operations.constFind(id);
  if (found == m_operations.constEnd() || found->isNull()) return false;
  operation = *found;
  return true;
}

// Undo and redo move another operation's id and never put their own on a stack. With 1 and 2 done,
// an undo with id 3 leaves m_done [1] and m_undone [2]; a redo with id 4 restores [1, 2], while
// the log reads 1, 2, 3, 4.
bool CWBoardOperationList::ProcessLastOperation(IWBoardOperation& operation) {
  switch (operation.GetType()) {
    case WBoard::EOperationType_UnRevocation:
      if (!CanUnRevocation()) return false;
      m_done.append(m_undone.takeLast());
      return true;
    case WBoard::EOperationType_Revocation:
      if (!CanRevocation()) return false;
      m_undone.append(m_done.takeLast());
      return true;
    default:
      m_done.append(operation.GetId());
      // A new action ends the chance to redo. The dropped ids stay in the log, so a replay passes
      // through the same steps.
      m_undone.clear();
      return true;
  }
}

unsigned CWBoardOperationList::AddOperation(WBoardOperationPtr operation, unsigned id) {
  if (!operation) return kRefused;
  if (id != 0) {
    operation->SetId(id);
    // An operation with the id of the newest log entry replaces that entry's object; log and
    // stacks already hold the id and stay as they are.
    if (!m_queOperation.isEmpty() && m_queOperation.last() == id) {
      const auto found = m_operations.find(id);
      if (found == m_operations.end()) return kRefused;
      *found = operation;
      return id;
    }
    // Automatic numbering goes on from a given id: after 10, an operation added with id 0 gets 11.
    m_nLastId = id;
  } else {
    m_nLastId += 1;
    operation->SetId(m_nLastId);
  }
  // Must come before the storing below, so that a refused undo or redo does not enter the log. Its
  // number is still used up.
  if (!ProcessLastOperation(*operation)) return kRefused;
  if (!m_operations.contains(m_nLastId)) m_operations.insert(m_nLastId, operation);
  m_queOperation.append(m_nLastId);
  m_visibleCache.clear();
  return m_nLastId;
}

// Replays m_done in order: with curves 1 and 2, a removal of 1 as 3 and a curve 4, the result is
// [2, 4]. Undoing a Clear or Remove takes it off m_done, so the elements it hid come back without
// a saved copy.
bool CWBoardOperationList::GetPureDrawElemIdList(QVector<unsigned>& ids) {
  ids.clear();
  for (unsigned id : qAsConst(m_done)) {
    const WBoardOperationPtr operation = m_operations.value(id);
    if (!operation) continue;
    switch (operation->GetType()) {
      case WBoard::EOperationType_Clear:
        ids.clear();
        break;
      case WBoard::EOperationType_Remove:
        if (auto* remove = qobject_cast<IWBoardOptRemove*>(operation.data())) RemoveFirst(ids, remove->GetRemoveId());
        break;
      default:
        ids.append(id);
    }
  }
  return true;
}

bool CWBoardOperationList::GetPureDrawElemList(WBoardElements& elements) {
  // An empty cache also means "not worked out yet", so a page that shows nothing is replayed on
  // each call.
  if (!m_visibleCache.isEmpty()) {
    elements = m_visibleCache;
    return true;
  }
  QVector<unsigned> ids;
  if (!GetPureDrawElemIdList(ids)) return false;
  elements.reserve(ids.size());
  for (unsigned id : qAsConst(ids))
    if (auto element = m_operations.value(id).objectCast<IWBoardGraphicElement>()) elements.append(element);
  m_visibleCache = elements;
  return true;
}

// The result tells whether the id was in the log. It leaves both stacks too, which keeps the rule
// that stacked ids are logged.
bool CWBoardOperationList::RemoveOperation(unsigned id) {
  m_operations.remove(id);
  const bool logged = m_queOperation.contains(id);
  RemoveFirst(m_queOperation, id);
  RemoveFirst(m_done, id);
  RemoveFirst(m_undone, id);
  m_visibleCache.clear();
  return logged;
}

bool CWBoardOperationList::Clear() {
  m_visibleCache.clear();
  m_operations.clear();
  m_queOperation.clear();
  m_done.clear();
  m_undone.clear();
  // The next automatic id is 1 again; the page number and the undo limit are kept.
  m_nLastId = 0;
  return true;
}

// The limit counts the steps undone at the moment: at 100, the 101st undo in a row is refused, and
// one redo makes room for another.
bool CWBoardOperationList::CanRevocation() { return !m_done.isEmpty() && m_undone.size() < m_nMaxRevocations; }

bool CWBoardOperationList::CanUnRevocation() { return !m_undone.isEmpty(); }

bool CWBoardOperationList::CanClear() {
  QVector<unsigned> ids;
  GetPureDrawElemIdList(ids);
  return !ids.isEmpty();
}

bool CWBoardOperationList::SetMaxRevocationTimes(unsigned times) {
  m_nMaxRevocations = static_cast<int>(times);
  return true;
}

bool CWBoardOperationList::TranformWboardData(QSize src, QSize dst, double scaleX, double scaleY, double offsetX,
                                              double offsetY) {
  // Walks the log and not m_done, so that undone and removed elements are converted too and fit
  // the board if they come back.
  for (unsigned id : qAsConst(m_queOperation)) {
    WBoardOperationPtr operation;
    if (!GetOperation(id, operation)) {
      ZUZ_LOG(kTag, "CWBoardOperationList::TranformWboardData GetOperation Failed id:{}", id);
      continue;
    }
    if (auto element = operation.objectCast<IWBoardGraphicElement>()) {
      element->TranformData(src, dst, scaleX, scaleY, offsetX, offsetY);
      ZUZ_LOG(kTag, "TranformWboardData:CpWBoardOperation->TranformWboardData()");
    }
  }
  return true;
}

bool CWBoardOperationListSet::GetOperationList(unsigned page, WBoardListPtr& list) {
  auto found = m_lists.find(page);
  if (found == m_lists.end()) {
    WBoardListPtr made(new CWBoardOperationList);
    made->SetPageId(page);
    found = m_lists.insert(page, made);
  }
  list = *found;
  return true;
}

bool CWBoardOperationStorage::GetOperationList(unsigned boardId, unsigned page, WBoardListPtr& list) {
  auto found = m_sets.find(boardId);
  if (found == m_sets.end())
    found = m_sets.insert(boardId, QSharedPointer<IWBoardOperationListSet>(new CWBoardOperationListSet));
  return (*found)->GetOperationList(page, list);
}

// A list already handed out lives on with its holder, but the next request for this board makes a
// new, empty one.
bool CWBoardOperationStorage::CleanUser(unsigned boardId) {
  m_sets.remove(boardId);
  return true;
}

bool CWBoardOperationStorage::Clear() {
  m_sets.clear();
  return true;
}
