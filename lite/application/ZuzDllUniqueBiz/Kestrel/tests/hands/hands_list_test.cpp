/*
 * Tests the teacher's hands list from three sides: pushes from the server, rows put straight into
 * the list widget, and clicks and menu choices whose requests are read back from the local
 * service. The D12 fixture sends its pushes through the service and settles before it checks,
 * while the ordinary class hands them directly to the hands controller. Results are read from the
 * controller's list, from the row's widgets and from the counter label, so a check covers both the
 * data and what the teacher sees.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include "lite/application/Brisa/ZuzWidgets/toast_widget.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/handsup/hands_up_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/handsup/handslist/hands_list.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/hands_up_area.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/operate_limiter.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"
#include "lite/application/eduproto/proto/Cmd0x3a0.pb.h"
#include "lite/application/eduproto/proto/Cmd0x412.pb.h"
#include "tests/service/classroom/raised_hands.h"
#include "tests/service/requests/classes.h"

namespace {

using service::Directory;
using test_support::WaitFor;
constexpr char kPushType[] = "quillon.im.s2c.msgtype0x210.submsgtype0xb9.MsgBody";
// The nicks made by the helpers contain these numbers, so kBo appears as 学生7002 in names and
// toasts.
constexpr quint64 kAnn = 7001;
constexpr quint64 kBo = 7002;
constexpr quint64 kCy = 7003;

// The teacher's window with its hands list, in a classroom of the given kind.
class HandsListTest : public HandsTest {
 protected:
  explicit HandsListTest(CZuzContext::ContextType kind = CZuzContext::kCourse)
      : HandsTest(Directory::kTeacher, 0, kind) {
    // The first hands-up generation serves only where the second is off.
    SetCommonPairs(R"({"net_request_check": "0", "DisableHandsV2": "1"})");
  }

  IUIHandsUpController& hands() { return *classroom->FindController<IUIHandsUpController>(); }
  CVykZuzHandsList& list() { return *window->findChild<CVykZuzHandsList*>(); }
  // Reads as rows on stage over the stage's limit: "1/6" is one student on stage where six may be.
  QString Counter() { return Find<QLabel>("Zuz_Hands_Num_Label").text(); }

  // The uins of the rows, top down.
  std::vector<quint64> Rows() {
    std::vector<quint64> rows;
    // Holds the students on stage as well as those who wait, in the order shown.
    for (const auto& entry : hands().GetHandsStuUpList()) rows.push_back(entry.uin);
    return rows;
  }
  // Gives a copy, so a changed field reaches the list only through UpdateItemData. The widget
  // pointers in it are those of the live row. For a uin without a row the test fails, but goes on
  // with empty data.
  HandsUpItemData Row(quint64 uin) {
    HandsUpItemData data;
    EXPECT_TRUE(list().GetItemdata(uin, data)) << uin;
    return data;
  }
  // AddItem fills in the row's widgets, so the caller can use the button or the name label through
  // the returned reference.
  HandsUpItemData& Add(quint64 uin, HandsState state, int rank = 0) {
    added_.push_back({});
    HandsUpItemData& data = added_.back();
    data.uin = uin;
    data.nickName = QString("学生%1").arg(uin);
    data.m_state = state;
    data.m_nRank = rank;
    EXPECT_TRUE(list().AddItem(data));
    return data;
  }

  // Looks once and needs the whole text of a visible toast, which suits a check that none is
  // there. ToastShows waits for one to appear.
  static bool ToastShown(const QString& text) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      const auto* label = dynamic_cast<CShowToast*>(window) ? window->findChild<QLabel*>("CShowToastText") : nullptr;
      if (label && window->isVisible() && label->text() == text) return true;
    }
    return false;
  }
  static bool ToastShows(const QString& text) {
    return WaitFor([&] { return ToastShown(text); });
  }

  // Opens the row's menu and hands it to `act` while it is shown; gives its entries as "text" or "text (disabled)".
  std::vector<std::string> Menu(quint64 uin, const std::function<void(QMenu&)>& act = {}) {
    QListWidgetItem* item = list().GetItemWidgetByUin(uin);
    EXPECT_TRUE(item);
    if (!item) return {};
    const QPoint inside = list().visualItemRect(item).center();
    // The cursor is put where the event points, so that code which asks for the cursor's position
    // finds the same row.
    QCursor::setPos(list().viewport()->mapToGlobal(inside));
    std::vector<std::string> entries;
    bool shown = false;
    QTimer inspect;  // Dies with the call, also when no menu runs it.
    inspect.setSingleShot(true);
    QObject::connect(&inspect, &QTimer::timeout, [&] {
      // Runs inside the menu's own event loop, while sendEvent below has not returned yet. The
      // menu has to be closed here, or the call would keep waiting.
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      shown = true;
      for (QAction* action : menu->actions())
        entries.push_back(action->text().toStdString() +
                          (action->isEnabled() && menu->isEnabled() ? "" : " (disabled)"));
      if (act) act(*menu);
      menu->close();
    });
    // Started before the event is sent, since nothing after sendEvent runs while the menu is open.
    inspect.start(0);
    QContextMenuEvent event(QContextMenuEvent::Mouse, inside, list().viewport()->mapToGlobal(inside));
    QApplication::sendEvent(list().viewport(), &event);
    // Keeps a row whose menu did not open apart from a missing row, which gives an empty list.
    return shown ? entries : std::vector<std::string>{"(no menu)"};
  }

  // A deque, because Add hands out references to its elements and push_back leaves those valid,
  // which a vector would not.
  std::deque<HandsUpItemData> added_;
};

// A class of the D12 kind, whose hands arrive as 0xb9 pushes that the service sends to the
// teacher.
class D12HandsListTest : public HandsListTest {
 protected:
  D12HandsListTest() : HandsListTest(CZuzContext::kD12) {}

  // A change of a hand, as the server would push it.
  void PushChange(quint64 uin, unsigned status, unsigned seq, unsigned rank, uint64_t storeSeq,
                  const std::string& extra = {}, uint32_t term = Directory::kTermId) {
    // `seq` is the student's own sequence and travels in the body, while `storeSeq` goes beside it
    // in the envelope; a push can be late by either. `extra` lands inside the innermost message,
    // so it can add fields such as str_question.
    Push("uint32_sub_cmd: 1 msg_subcmd0x1_handsup { uint32_sub_cmd: 1 msg_subcmd0x1_change_status { uint64_uin: " +
             std::to_string(uin) + " uint32_status: " + std::to_string(status) +
             " uint32_termid: " + std::to_string(term) + " uint32_seq: " + std::to_string(seq) +
             " uint32_rank: " + std::to_string(rank) + " str_nick: '学生" + std::to_string(uin) + "' " + extra + " } }",
         storeSeq);
  }
  // Type 0 starts a student's turn and 1 ends it. The body has no sequence of its own, so only the
  // store sequence can make it late.
  void PushAnswerSwitch(quint64 uin, unsigned type, uint64_t storeSeq) {
    Push("uint32_sub_cmd: 1 msg_subcmd0x1_handsup { uint32_sub_cmd: 2 msg_subcmd0x2_answer_switch { uint64_uin: " +
             std::to_string(uin) + " uint32_termid: " + std::to_string(Directory::kTermId) +
             " uint32_type: " + std::to_string(type) + " } }",
         storeSeq);
  }
  void Push(const std::string& text, uint64_t storeSeq) {
    commands_.Send(Directory::kTeacher,
                   {.command = "0xb9", .body = ProtocEncoded(kPushType, text), .store_sequence = storeSeq});
    // Lets the client work through the push, so that the caller can check its effect at once.
    Settle();
  }
};

TEST_F(D12HandsListTest, PushesFillTheListInRankOrderAndDropWhatIsStaleOrForeign) {
  std::vector<std::pair<quint64, unsigned>> events;
  auto* listener = new CCoreClassControllerBase;
  listener->InitController(classroom->GetZuzContext(), "HandsEventsProbe");
  listener->Listen<IUIHandsUpController::Evt_StuHandsStateChange>(
      [&](const IUIHandsUpController::Evt_StuHandsStateChange& event) {
        events.emplace_back(event.m_nUin, event.m_nState);
      });

  // Ranks 5, 1 and 3 come in for kAnn, kBo and kCy, which makes the order kBo, kCy, kAnn. The
  // store sequences rise with each step, except where a push is meant to be late.
  PushChange(kAnn, 1, 1, 5, 1010, "str_question: '为什么?' str_remark: '安安'");
  PushChange(kBo, 1, 1, 1, 1011);
  PushChange(kCy, 1, 1, 3, 1012);
  EXPECT_EQ(Rows(), (std::vector<quint64>{kBo, kCy, kAnn}));
  // A remark wins over the nick, the nick is used without one, and an unknown uin gives an empty
  // name.
  EXPECT_EQ(hands().GetUserNameByUin(kAnn), "安安");
  EXPECT_EQ(hands().GetUserNameByUin(kBo), "学生7002");
  EXPECT_EQ(hands().GetUserNameByUin(4242), "");
  EXPECT_EQ(Counter(), "0/6");
  EXPECT_EQ(Row(kAnn).m_strQuestion, "为什么?");

  // The server puts the first on stage.
  PushAnswerSwitch(kBo, 0, 1013);
  EXPECT_EQ(Row(kBo).m_state, HandsOnStage);
  EXPECT_EQ(Counter(), "1/6");
  // With true, only a row that is on stage counts, and kCy is still waiting.
  EXPECT_TRUE(hands().IsUinInHandsupList(kBo, true));
  EXPECT_FALSE(hands().IsUinInHandsupList(kCy, true));
  EXPECT_TRUE(hands().IsOnStage(kCy));  // Any row counts.

  // Late by store sequence, whatever the kind; late by the student's own sequence; of another class.
  PushAnswerSwitch(kBo, 1, 1005);
  // 1005 is below 1013, the store sequence of the last push for 7002, so the end of the turn is
  // dropped and leaves one trace.
  EXPECT_EQ(Traced("收到过时的push(uin = 7002, store seq = 1005)"), 1);
  PushChange(kCy, 1, 0, 9, 1014, "str_question: '新问题'");
  PushChange(kCy, 2, 0, 9, 1015);  // Sequence 0 always passes and resets it.
  EXPECT_EQ(Row(kCy).m_state, 2);
  // Status 3 with sequence 7 puts kAnn on stage. The next push has a newer store sequence, but its
  // own sequence 6 is below 7, so it changes nothing.
  PushChange(kAnn, 3, 7, 5, 1016);
  PushChange(kAnn, 1, 6, 5, 1017);
  EXPECT_EQ(Row(kAnn).m_state, HandsOnStage);
  // Both sequences are new and status 0 would remove the row, but the term id is another class's.
  PushChange(kAnn, 0, 8, 5, 1018, {}, Directory::kTermId + 1);
  EXPECT_TRUE(hands().IsOnStage(kAnn));
  EXPECT_EQ(Counter(), "2/6");

  // A lowered hand of a stranger makes no row, one beyond the known states a raised one; 0 takes a row away.
  PushChange(9001, 0, 1, 1, 1019);
  PushChange(9002, 7, 1, 0, 1020);
  EXPECT_FALSE(hands().IsOnStage(9001));
  EXPECT_EQ(hands().GetUserHandsupState(9002), HandsUp);
  // Sequence 1 passes here because the pushes with 0 have reset kCy's.
  PushChange(kCy, 0, 1, 9, 1021);
  EXPECT_FALSE(hands().IsOnStage(kCy));
  PushAnswerSwitch(kBo, 1, 1022);
  // The end of the turn removed kBo's row. 9002 leads with rank 0, before kAnn with rank 5.
  EXPECT_EQ(Rows(), (std::vector<quint64>{9002, kAnn}));
  EXPECT_EQ(Counter(), "1/6");

  // A switch for somebody without a row adds none, but the others hear of it.
  PushAnswerSwitch(9003, 0, 1023);
  EXPECT_FALSE(hands().IsOnStage(9003));
  EXPECT_NE(std::find(events.begin(), events.end(), std::pair<quint64, unsigned>{9003, HandsOnStage}), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), std::pair<quint64, unsigned>{kAnn, 1}), events.end());

  // Nothing that does not parse changes anything.
  for (const std::string& body : {std::string("\xff\xff"), std::string(), std::string("\x08\x01", 2)})
    commands_.Send(Directory::kTeacher, {.command = "0xb9", .body = body});
  Settle();
  EXPECT_EQ(Rows(), (std::vector<quint64>{9002, kAnn}));
}

TEST_F(D12HandsListTest, TheTeacherBringsAStudentOnStageAndTheServerDecides) {
  auto& server = service_.Use<service::RaisedHands>();
  {
    auto lock = service_.Lock();
    service_.Use<service::Classes>().SetPresence(Directory::kTermId, Directory::kTeacher, true);
    // The hands go into the server's table as well as out as pushes, so server and window agree
    // before the click. The uin doubles as the rank, which puts kAnn first.
    for (quint64 uin : {kAnn, kBo}) {
      server.classes[Directory::kTermId].hands[uin] = {.status = 1, .seq = 1, .rank = static_cast<uint32_t>(uin)};
      server.PushChange(Directory::kTermId, uin, server.classes[Directory::kTermId].hands[uin]);
    }
  }
  ASSERT_TRUE(WaitFor([&] { return Rows().size() == 2; }));

  // The operator button of a row that is not on stage reads "上台", and its click is a D12 request for that user.
  QPushButton* button = Row(kAnn).m_pOperatorBtn;
  ASSERT_TRUE(button);
  EXPECT_EQ(button->text(), "上台");
  commands_.ForgetCalls();
  button->click();
  // Has to wait, because the row goes on stage with the server's answer and not with the click.
  ASSERT_TRUE(WaitFor([&] { return Row(kAnn).m_state == HandsOnStage; }));
  ASSERT_EQ(commands_.Calls("0x412").size(), 1u);
  quillon::im::cs::cmd0x412::ReqBody request;
  ASSERT_TRUE(request.ParseFromString(commands_.Calls("0x412")[0].body));
  EXPECT_EQ(request.msg_subcmd0x1_req_handsup().uint32_sub_cmd(), 2u);
  EXPECT_EQ(request.msg_subcmd0x1_req_handsup().msg_subcmd0x2_req_answer().uint64_uin(), kAnn);
  EXPECT_EQ(request.msg_subcmd0x1_req_handsup().msg_subcmd0x2_req_answer().uint32_termid(), Directory::kTermId);
  // protoc reads the same request.
  const std::string decoded =
      test_support::OutputOf({"protoc", "-I" + test_support::SourcePath("lite/application/eduproto/proto").string(),
                              "--decode=quillon.im.cs.cmd0x412.ReqBody", "Cmd0x412.proto"},
                             {.input = commands_.Calls("0x412")[0].body});
  EXPECT_THAT(decoded, testing::HasSubstr("uint64_uin: 7001"));
  EXPECT_THAT(decoded, testing::HasSubstr("uint32_termid: " + std::to_string(Directory::kTermId)));
  EXPECT_EQ(Counter(), "1/6");
  EXPECT_EQ(button->text(), "结束");

  // A refusal keeps the row and says why.
  quillon::im::cs::cmd0x412::RspBody full;
  full.set_uint32_sub_cmd(1);
  full.set_int32_result(204);
  commands_.Script("0x412", service::Reply::Of(full));
  // True means that the request was sent, not that the student got the stage: the refusal arrives
  // later and kBo stays a raised hand.
  EXPECT_TRUE(hands().SetStudentOnOrOff(kBo, true));
  EXPECT_TRUE(ToastShows("学生上台失败,上台人数已满 (code:204)"));
  EXPECT_EQ(Row(kBo).m_state, HandsUp);

  // A stage of one is full: nothing is asked. Ending a turn is always asked.
  IClassRoomOperateLimiterForTeacherCoreController::Evt_LiveQosChanged limit;
  // Lowers the limit from 6 to 1, which kAnn already fills, so the next request is refused before
  // it is sent.
  limit.maxMicCount = 1;
  classroom->FireEvent(limit);
  commands_.ForgetCalls();
  EXPECT_FALSE(hands().SetStudentOnOrOff(kBo, true));
  EXPECT_TRUE(ToastShows("当前上课老师过多，为保证稳定，只支持1个学生上麦发言"));
  // 4242 has no row and so no turn to end; nothing is sent for it either.
  EXPECT_FALSE(hands().SetStudentOnOrOff(4242, false));
  // Gives a request that was wrongly sent the time to reach the service, or the empty list below
  // would prove little.
  Settle();
  EXPECT_TRUE(commands_.Calls("0x412").empty());
  EXPECT_TRUE(hands().SetStudentOnOrOff(kAnn, false));
  ASSERT_TRUE(WaitFor([&] { return !hands().IsOnStage(kAnn); }));
  EXPECT_EQ(Counter(), "0/1");
}

TEST_F(HandsListTest, RowsShowTheirStateLevelAndNetwork) {
  Add(kAnn, HandsOnStage, 5);
  Add(kBo, HandsUp, 1);
  HandsUpItemData& cy = Add(kCy, HandsCalled, 3);
  EXPECT_EQ(Rows(), (std::vector<quint64>{kBo, kCy, kAnn}));
  // A new rank shows at the next sort only.
  HandsUpItemData moved = Row(kAnn);
  moved.m_nRank = 0;
  list().UpdateItemData(kAnn, moved);
  EXPECT_EQ(Rows(), (std::vector<quint64>{kBo, kCy, kAnn}));
  list().SortAndUpdate();
  EXPECT_EQ(Rows(), (std::vector<quint64>{kAnn, kBo, kCy}));
  // A called student still has to answer, so the button shows its text but cannot be clicked.
  EXPECT_EQ(cy.m_pOperatorBtn->text(), "上台");
  EXPECT_FALSE(cy.m_pOperatorBtn->isEnabled());

  // Levels by fives and twenty-fives, wrapping after 100.
  const struct {
    int level;
    int picture;
  } levels[] = {{0, 0}, {4, 0}, {5, 1}, {29, 1}, {30, 2}, {79, 3}, {80, 4}, {100, 4}, {105, 0}, {130, 1}};
  QLabel label;
  // The pairs sit on the edges of the steps: 4 and 5, 29 and 30, 79 and 80. 105 starts again at
  // picture 0, and 130 is at 1.
  for (const auto& c : levels) {
    list().UpdateMicIconByLevel(c.level, &label);
    const QImage expected(QString(":/res/pic/classroom/avstate/miclevel/mic_level%1.png").arg(c.picture));
    // A missing picture loads as a null image without an error, so it is checked on its own.
    EXPECT_FALSE(expected.isNull());
    // The pixmap may keep its pixels in another format than the file, and images of different
    // formats do not compare equal.
    EXPECT_EQ(label.pixmap(Qt::ReturnByValue).toImage(),
              expected.convertToFormat(label.pixmap(Qt::ReturnByValue).toImage().format()))
        << c.level;
  }

  // A quality is remembered before the row comes and shows while it is on stage; 0 shows only in D12 classes.
  list().SetItemAudioBufferStatic(9001, 2);
  HandsUpItemData& late = Add(9001, HandsOnStage, 9);
  EXPECT_TRUE(late.m_pNetStateImage->isVisibleTo(&list()));
  // The name gives up width for the network picture: 90 with it, 128 without.
  EXPECT_EQ(late.m_pName->size(), QSize(90, 30));
  list().SetItemAudioBufferStatic(9001, 0);
  EXPECT_FALSE(late.m_pNetStateImage->isVisibleTo(&list()));
  list().SetItemAudioBufferStatic(kBo, 2);
  EXPECT_FALSE(Row(kBo).m_pNetStateImage->isVisibleTo(&list()));
  EXPECT_EQ(Row(kBo).m_pName->size(), QSize(128, 30));
  list().SetForD12Class(true);
  list().SetItemAudioBufferStatic(9001, 0);
  EXPECT_TRUE(late.m_pNetStateImage->isVisibleTo(&list()));
  // Removing the row forgets the quality.
  list().UpdateItemHandState(9001, HandsNone);
  // The list is still set to D12, where even a quality of 0 would show. A hidden picture therefore
  // means that no quality is left, not that it is 0.
  HandsUpItemData& again = Add(9001, HandsOnStage, 9);
  EXPECT_FALSE(again.m_pNetStateImage->isVisibleTo(&list()));
  list().SetForD12Class(false);

  // A full stage disables the hands' buttons and cuts the rows beyond the limit, once.
  for (quint64 uin = 8001; uin <= 8004; ++uin) Add(uin, HandsUp, 20);
  // The four rows from above and the four new ones.
  ASSERT_EQ(list().GetItemCount(), 8);
  list().SetStageIsFull(true, 6);
  EXPECT_EQ(list().GetItemCount(), 6);
  // The stage was already full, so the lower limit does not cut the list again. It does reach the
  // tooltip checked below, which names 2 and not 6.
  list().SetStageIsFull(true, 2);
  EXPECT_EQ(list().GetItemCount(), 6);
  list().SortAndUpdate();
  EXPECT_FALSE(Row(kBo).m_pOperatorBtn->isEnabled());
  EXPECT_EQ(Row(kBo).m_pOperatorBtn->toolTip(), "当前上课老师过多，为保证稳定，只支持2个学生上麦发言");
  // A row on stage keeps its button, since ending a turn must stay possible when the stage is
  // full.
  EXPECT_TRUE(Row(kAnn).m_pOperatorBtn->isEnabled());
  EXPECT_EQ(Row(kAnn).m_pOperatorBtn->text(), "结束");
  // The area stays hidden in the window; shown alone it holds the counter above the list.
  QWidget& area = Find<QWidget>("CT_IUIHandsUpController");
  QWidget* parent = area.parentWidget();
  area.setParent(nullptr);
  area.show();
  Screenshot(area, "hands_up_area");
  area.hide();
  // Goes back under its parent, so that it is deleted with the window and does not stay behind as
  // a top-level widget.
  area.setParent(parent);
}

TEST_F(HandsListTest, TheRowMenuOffersWhatTheRowAllowsAndActsOnItsOwnUser) {
  Add(kAnn, HandsOnStage, 1);
  Add(kBo, HandsUp, 2);
  Add(kCy, HandsCalled, 3);
  EXPECT_EQ(Menu(kAnn), (std::vector<std::string>{"结束", "取消", "发送消息", "结束全部回答"}));
  // The row of a called student opens its menu, but with nothing to choose until the call is
  // answered.
  EXPECT_EQ(Menu(kCy), (std::vector<std::string>{"上台 (disabled)", "取消 (disabled)", "发送消息 (disabled)",
                                                 "结束全部回答 (disabled)"}));
  // Without this right no menu opens, even for a raised hand.
  list().SetSelfHaveDealAnserQuestionRight(false);
  EXPECT_EQ(Menu(kBo), std::vector<std::string>{"(no menu)"});
  list().SetSelfHaveDealAnserQuestionRight(true);

  // While the menu is open the rows are sorted anew; the choice still cancels the hand that was right-clicked.
  commands_.ForgetCalls();
  // kAnn's rank goes from 1 to 9, which turns the order kAnn, kBo, kCy into kBo, kCy, kAnn. kCy
  // now sits where the click was, so a choice made by position would cancel the wrong hand.
  Menu(kBo, [&](QMenu& menu) {
    HandsUpItemData first = Row(kAnn);
    first.m_nRank = 9;
    list().UpdateItemData(kAnn, first);
    list().SortAndUpdate();
    for (QAction* action : menu.actions()) {
      if (action->text() == "取消") action->trigger();
    }
  });
  ASSERT_TRUE(WaitFor([&] { return !commands_.Calls("0x3a0").empty(); }));
  quillon::im::cs::cmd0x3a0::ReqBody request;
  ASSERT_TRUE(request.ParseFromString(commands_.Calls("0x3a0").back().body));
  EXPECT_EQ(request.uint32_sub_cmd(), 5u);
  EXPECT_EQ(request.msg_subcmd0x5_req_cancelhandup().uint64_uin(), kBo);
  // This request names the class as text, where the D12 request carries the term id as a number.
  EXPECT_EQ(request.msg_subcmd0x5_req_cancelhandup().str_course_abs_id(), std::to_string(Directory::kTermId));
}

TEST_F(D12HandsListTest, TheTeacherHearsOfASpeakerOnlyWhenTheSpeakerIsNotOnTheStage) {
  PushChange(kBo, 1, 1, 1, 1100);
  PushChange(kAnn, 1, 1, 2, 1101, "str_remark: '安安'");
  // Status 0 takes kBo's row away, while the name from the earlier push stays known.
  PushChange(kBo, 0, 2, 1, 1102);
  const auto speak = [&](quint64 uin) {
    IVideoRoomCoreController::Evt_AVStateChange event;
    event.uin = uin;
    event.state = Zuz::EVENT_ID_HAS_AUDIO;
    classroom->FireEvent(event);
  };
  // kAnn has only raised a hand, but having a row is enough to keep the toast away.
  speak(kAnn);
  EXPECT_FALSE(ToastShown("安安 正在说话"));
  // The name is the one of the lowered hand.
  speak(kBo);
  EXPECT_TRUE(ToastShows("学生7002 正在说话"));
}

// An ordinary class's pushes, which the area can take although nothing routes them to it yet.
TEST_F(HandsListTest, AnOrdinaryClassesPushesCallAndEndTurns) {
  // The cast reaches the push handler of the concrete class. The pushes do not pass through the
  // service, so the rows can be checked right after the call.
  auto& area = dynamic_cast<CUIHandsUpController&>(hands());
  // The class id is a string field in these messages, so the text form needs it in quotes.
  const std::string term = "'" + std::to_string(Directory::kTermId) + "'";
  const auto push = [&](const std::string& text, uint64_t storeSeq) {
    area.OnHandsSCPushForZuz(
        ProtocEncoded("quillon.im.s2c.msgtype0x210.submsgtype0x50.MsgBody", "uint32_version: 2 " + text), storeSeq);
  };
  push(
      "uint32_sub_cmd: 1 msg_subcmd0x1_change_status { uint64_uin: 7001 uint32_status: 1 uint32_rank: 2 "
      "str_nick: '安' str_course_abs_id: " +
          term + " }",
      10);
  // Names another class, so 7002 gets no row and is missing from the list below.
  push(
      "uint32_sub_cmd: 1 msg_subcmd0x1_change_status { uint64_uin: 7002 uint32_status: 1 uint32_rank: 1 "
      "str_nick: '博' str_course_abs_id: '12345' }",
      11);
  push("uint32_sub_cmd: 3 msg_subcmd0x3_call { uint64_uin: 7003 str_nick: '岑' str_course_abs_id: " + term + " }", 12);
  // The call carries no rank, and its row comes before 7001 with rank 2.
  EXPECT_EQ(Rows(), (std::vector<quint64>{7003, 7001}));
  EXPECT_EQ(hands().GetUserHandsupState(7003), HandsCalled);
  // Action 0 accepts the call, which puts the student on stage and tells the teacher.
  push("uint32_sub_cmd: 4 msg_subcmd0x4_answer_call { uint64_uin: 7003 uint32_action: 0 str_course_abs_id: " + term +
           " }",
       13);
  EXPECT_EQ(hands().GetUserHandsupState(7003), HandsOnStage);
  EXPECT_TRUE(ToastShows("接受了点名"));
  push("uint32_sub_cmd: 2 msg_subcmd0x2_answer_switch { uint64_uin: 7001 uint32_type: 0 str_course_abs_id: " + term +
           " }",
       14);
  EXPECT_EQ(Counter(), "2/6");
  // Ending all answers with a store sequence above every user's ends every turn.
  push("uint32_sub_cmd: 5 msg_subcmd0x5_finish_all_answer { str_course_abs_id: " + term + " }", 20);
  // 20 is above 13 and 14, the last store sequences of 7003 and 7001, so both rows go.
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(Counter(), "0/6");
}

TEST_F(HandsListTest, AHandsUpSpeakModeShowsTheAreaAndOthersHideIt) {
  auto& area = dynamic_cast<CUIHandsUpController&>(hands());
  QWidget& host = Find<QWidget>("CT_IUIHandsUpController");
  EXPECT_TRUE(host.isHidden());
  Add(kAnn, HandsUp, 1);
  ISpeakModeCoreController::Evt_SpeakModeChange mode;
  mode.speakMode = ISpeakModeCoreController::SpeakMode_RaiseHands;
  // Handed to the area alone, so the classroom's speak mode itself stays as it was.
  area.OnSpeakModeChange(mode);
  EXPECT_FALSE(host.isHidden());
  // Entering the mode starts with an empty list: the hand added before is gone.
  EXPECT_TRUE(Rows().empty());
  mode.speakMode = ISpeakModeCoreController::SpeakMode_TeacherSpeak;
  area.OnSpeakModeChange(mode);
  EXPECT_TRUE(host.isHidden());
  // The web hands-up keeps the area hidden.
  hands().SetWebHandsupFlag(true);
  // Asks for the area to be shown, which the flag overrules.
  area.SetHide(false);
  EXPECT_TRUE(host.isHidden());
}

TEST_F(D12HandsListTest, ADozenClassRowOffersTheStageAndTheCancelOnly) {
  Add(kBo, HandsUp, 2);
  // An ordinary class's menu also has entries for a message and for ending all answers.
  EXPECT_EQ(Menu(kBo), (std::vector<std::string>{"上台", "取消"}));
}

}  // namespace
