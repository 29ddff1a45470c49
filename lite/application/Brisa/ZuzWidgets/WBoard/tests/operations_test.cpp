/*
 * Checks how a list of operations decides which elements show. The factory makes an operation from
 * its type number, AddOperation gives it an id and applies it, and the two GetPureDraw calls tell
 * what is left to draw. Undo and redo are operations like the others: they take ids and enter the
 * log, but are not drawn. A plain history of visible sets serves as the model for random
 * sequences, and the storage at the end hands out one list per pair of ids.
 */
#include <gtest/gtest.h>

#include <random>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_control_operations.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation_factory.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation_list.h"

namespace {

constexpr unsigned kRefused = CWBoardOperationList::kRefused;

// EXPECT_TRUE does not stop the test, so a type the factory refuses is reported and a null pointer
// is returned.
WBoardOperationPtr Make(WBoard::_EOperationType type) {
  CWBoardOperationFactory factory;
  WBoardOperationPtr operation;
  EXPECT_TRUE(factory.Create(type, operation));
  return operation;
}

// The id set here names the operation to hide. The remove operation's own id is given later, by
// AddOperation.
WBoardOperationPtr Remove(unsigned id) {
  WBoardOperationPtr operation = Make(WBoard::EOperationType_Remove);
  qobject_cast<IWBoardOptRemove*>(operation.data())->SetRemoveId(id);
  return operation;
}

// Both queries run on each call, so any test that asks for the ids also checks that the list of
// elements has the same length.
QVector<unsigned> Visible(CWBoardOperationList& list) {
  QVector<unsigned> ids;
  list.GetPureDrawElemIdList(ids);
  WBoardElements elements;
  list.GetPureDrawElemList(elements);
  EXPECT_EQ(elements.size(), ids.size());
  return ids;
}

// What undo and redo should leave visible, kept as plainly as possible: the whole history of visible sets.
struct NaiveBoard {
  // Starts with one empty set, so at is a valid index from the beginning and Now needs no check
  // for an empty history.
  std::vector<std::vector<unsigned>> done{{}};
  size_t at = 0;
  std::vector<unsigned> Now() const { return done[at]; }
  void Do(std::vector<unsigned> visible) {
    // Cuts off whatever could still be redone. After {1} and {1,2}, an undo leaves at = 1; drawing
    // 3 then drops {1,2} and stores {1,3} in its place.
    done.resize(at + 1);
    done.push_back(std::move(visible));
    ++at;
  }
  // The comma moves at only when the test on its left holds, so a refused step leaves the position
  // alone. The result tells whether there was a step to take.
  bool Undo() { return at > 0 && (at--, true); }
  bool Redo() { return at + 1 < done.size() && (at++, true); }
};

}  // namespace

TEST(OperationFactory, MakesEachTypeAndRefusesTheGaps) {
  CWBoardOperationFactory factory;
  for (unsigned type : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u}) {
    WBoardOperationPtr operation;
    ASSERT_TRUE(factory.Create(static_cast<WBoard::_EOperationType>(type), operation)) << type;
    EXPECT_EQ(operation->GetType(), type);
  }
  WBoardOperationPtr kept = Make(WBoard::EOperationType_Clear);
  // Type 6 is a gap in the middle of the range. On a refusal the caller's pointer keeps what it
  // held, which is why it starts out non-null here.
  for (unsigned type : {6u, 10u, 1000u}) {
    WBoardOperationPtr operation = kept;
    EXPECT_FALSE(factory.Create(static_cast<WBoard::_EOperationType>(type), operation));
    EXPECT_EQ(operation, kept);
  }
}

TEST(ControlOperations, RemoveKeepsBothIdsAndClearRefusesAnotherType) {
  CWBoardOptRemove remove;
  remove.SetId(12);
  remove.SetRemoveId(5);
  QString xml;
  ASSERT_TRUE(remove.GetXml(xml));
  // Attributes come out in alphabetical order, so the text can be compared whole.
  EXPECT_EQ(xml, "<Operation Id=\"12\" RemoveID=\"5\" Type=\"2\"/>\n");
  CWBoardOptRemove back;
  ASSERT_TRUE(back.SetXml(xml));
  EXPECT_EQ(back.GetId(), 12u);
  EXPECT_EQ(back.GetRemoveId(), 5u);

  CWBoardOptClear clear;
  clear.SetId(3);
  // Type 4 does not match a clear, which is type 3. The data is refused before the id changes, so
  // 3 stays and 9 is not taken.
  EXPECT_FALSE(clear.SetData({{"Id", "9"}, {"Type", "4"}}));
  EXPECT_EQ(clear.GetId(), 3u);
  CWBoardOptUnRevocation redo;
  redo.SetId(8);
  // xml still holds the text of the remove operation: GetXml replaces the string and does not
  // append to it.
  ASSERT_TRUE(redo.GetXml(xml));
  EXPECT_EQ(xml, "<Operation Id=\"8\" Type=\"5\"/>\n");
}

TEST(OperationList, UndoRedoRemoveAndClearDecideWhatShows) {
  CWBoardOperationList list;
  EXPECT_FALSE(list.CanRevocation());
  EXPECT_FALSE(list.CanUnRevocation());
  EXPECT_FALSE(list.CanClear());
  // Passing 0 as the id lets the list pick the next one, counting from 1.
  EXPECT_EQ(list.AddOperation(Make(WBoard::EOperationType_Curve), 0), 1u);
  EXPECT_EQ(list.AddOperation(Make(WBoard::EOperationType_Curve), 0), 2u);
  EXPECT_EQ(list.AddOperation(Make(WBoard::EOperationType_Revocation), 0), 3u);
  EXPECT_EQ(Visible(list), (QVector<unsigned>{1}));
  EXPECT_TRUE(list.CanUnRevocation());
  EXPECT_EQ(list.AddOperation(Make(WBoard::EOperationType_UnRevocation), 0), 4u);
  EXPECT_EQ(Visible(list), (QVector<unsigned>{1, 2}));
  // The log keeps the undo and the redo as well, although only 1 and 2 are visible.
  EXPECT_EQ(list.Log(), (QVector<unsigned>{1, 2, 3, 4}));

  list.AddOperation(Make(WBoard::EOperationType_Clear), 0);  // 5
  list.AddOperation(Make(WBoard::EOperationType_Rect), 0);   // 6
  EXPECT_EQ(Visible(list), (QVector<unsigned>{6}));
  // Although it hides nothing new, this remove takes a step of its own on the undo stack, so one
  // of the undos below changes nothing visible.
  list.AddOperation(Remove(1), 0);  // 7: not visible, changes nothing
  EXPECT_EQ(Visible(list), (QVector<unsigned>{6}));
  list.AddOperation(Remove(6), 0);  // 8
  EXPECT_TRUE(Visible(list).isEmpty());
  list.AddOperation(Make(WBoard::EOperationType_Revocation), 0);  // undoes 8
  list.AddOperation(Make(WBoard::EOperationType_Revocation), 0);  // undoes 7
  list.AddOperation(Make(WBoard::EOperationType_Revocation), 0);  // undoes 6
  list.AddOperation(Make(WBoard::EOperationType_Revocation), 0);  // undoes the clear
  EXPECT_EQ(Visible(list), (QVector<unsigned>{1, 2}));

  // Takes the operation itself out of the list, unlike Remove, which adds a new operation that
  // hides another. An id the list does not know gives false.
  EXPECT_TRUE(list.RemoveOperation(2));
  EXPECT_EQ(Visible(list), (QVector<unsigned>{1}));
  EXPECT_FALSE(list.RemoveOperation(99));
}

TEST(OperationList, ARefusedUndoStoresNothingButUsesAnId) {
  CWBoardOperationList list;
  EXPECT_EQ(list.AddOperation(Make(WBoard::EOperationType_Revocation), 0), kRefused);
  EXPECT_TRUE(list.Log().isEmpty());
  // The refused undo used up id 1, so the first curve gets 2.
  EXPECT_EQ(list.AddOperation(Make(WBoard::EOperationType_Curve), 0), 2u);
  EXPECT_EQ(list.AddOperation({}, 0), kRefused);

  // An explicit id equal to the last one replaces that operation and leaves the stacks.
  WBoardOperationPtr replacement = Make(WBoard::EOperationType_Arrow);
  EXPECT_EQ(list.AddOperation(replacement, 2), 2u);
  WBoardOperationPtr stored;
  ASSERT_TRUE(list.GetOperation(2, stored));
  EXPECT_EQ(stored, replacement);
  // The replacement took over the entry, so the log has not grown.
  EXPECT_EQ(list.Log().size(), 1);
}

TEST(OperationList, StopsUndoingAtTheLimit) {
  CWBoardOperationList list;
  for (int i = 0; i < 101; ++i) list.AddOperation(Make(WBoard::EOperationType_Curve), 0);
  for (int i = 0; i < 100; ++i) ASSERT_NE(list.AddOperation(Make(WBoard::EOperationType_Revocation), 0), kRefused);
  // One of the 101 curves is still visible, but 100 undos in a row is the limit.
  EXPECT_EQ(list.AddOperation(Make(WBoard::EOperationType_Revocation), 0), kRefused);
}

TEST(OperationList, RandomSequencesAgreeWithANaiveHistory) {
  // The fixed seed makes a failing round repeat, and the round and step in the message locate it.
  std::mt19937 random(20261228);
  for (int round = 0; round < 200; ++round) {
    CWBoardOperationList list;
    NaiveBoard model;
    // With 60 steps a round can't reach the limit of 100 undos, so the model needs no limit of its
    // own.
    for (int step = 0; step < 60; ++step) {
      // Out of ten, four draw, two undo, two redo, one removes and one clears. A remove drawn
      // while the board is empty does nothing.
      const int choice = std::uniform_int_distribution<int>(0, 9)(random);
      std::vector<unsigned> now = model.Now();
      if (choice < 4) {
        // The id comes from the list, because refused undos and redos use up ids that the model
        // does not count.
        const unsigned id = list.AddOperation(Make(WBoard::EOperationType_Curve), 0);
        now.push_back(id);
        model.Do(now);
      } else if (choice < 6) {
        const bool allowed = model.Undo();
        EXPECT_EQ(list.AddOperation(Make(WBoard::EOperationType_Revocation), 0) != kRefused, allowed);
      } else if (choice < 8) {
        const bool allowed = model.Redo();
        EXPECT_EQ(list.AddOperation(Make(WBoard::EOperationType_UnRevocation), 0) != kRefused, allowed);
      } else if (choice == 8 && !now.empty()) {
        const unsigned victim = now[std::uniform_int_distribution<size_t>(0, now.size() - 1)(random)];
        list.AddOperation(Remove(victim), 0);
        // The victim was picked from now, so find can't fail, and erase keeps the drawing order
        // that the comparison relies on.
        now.erase(std::find(now.begin(), now.end(), victim));
        model.Do(now);
      } else if (choice == 9) {
        list.AddOperation(Make(WBoard::EOperationType_Clear), 0);
        // Clearing an empty board is a step too: it can be undone, and it drops what could be
        // redone.
        model.Do({});
      }
      const QVector<unsigned> visible = Visible(list);
      ASSERT_EQ(std::vector<unsigned>(visible.begin(), visible.end()), model.Now()) << round << " " << step;
      // Different places in the history can show the same set, for example after two clears in a
      // row, so the visible ids alone would not reveal a wrong position.
      ASSERT_EQ(list.CanUnRevocation(), model.at + 1 < model.done.size());
    }
  }
}

TEST(OperationStorage, KeepsOneListPerBoardAndPage) {
  CWBoardOperationStorage storage;
  WBoardListPtr a, b, c;
  storage.GetOperationList(0, 3, a);
  storage.GetOperationList(0, 3, b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->GetPageId(), 3u);
  storage.CleanUser(0);
  storage.GetOperationList(0, 3, c);
  // After cleaning, the same pair of ids gives a new list and not the earlier one.
  EXPECT_NE(a, c);
}
