/*
 * Plays the chat page's part in a teacher's classroom and checks what a request for a member's
 * menu makes of the page's JSON. The fixture puts MenuDouble in the class context, loads the
 * classroom window and takes the chat controller from it. Call then hands that controller a JSON
 * text as the page would, and the tests compare the answer's retcode with what the double
 * recorded.
 */
#include <QJsonDocument>
#include <QJsonObject>

#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/member_context_menu.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"

namespace {

using service::Directory;

// What the chat page asked the member menu to show.
struct MenuDouble : CCoreClassControllerBase, IMemberContextMenuCoreController {
  // Holds copies, since the references passed to ShowContextMenu need not outlive the call.
  struct Shown {
    unsigned long long uin;
    int role, uidType, loginType, sex;
    std::vector<int> labels;
    QString nickName, remark, extra;
    QVector<MemberContextMenuCustomType> items;
  };
  void ShowContextMenu(CUIClassControllerBase* parent, const QPoint&, unsigned long long uin, int role, int uidType,
                       int loginType, int sex, const std::vector<int>& labels, const QString& nickName,
                       const QString& remark, const QString& extra,
                       const QVector<MemberContextMenuCustomType>& items) override {
    // Both lists grow by one per call, so the same index in `parents` and `shown` belongs to the
    // same request.
    parents.push_back(parent);
    shown.push_back({uin, role, uidType, loginType, sex, labels, nickName, remark, extra, items});
  }
  std::vector<Shown> shown;
  std::vector<CUIClassControllerBase*> parents;
};

// A teacher's classroom window, whose chat page asks for a member's menu.
class ChatAreaTest : public KestrelTest {
 protected:
  ChatAreaTest() {
    SetCommonPairs(R"({"net_request_check": "0"})");
    CZuzContext* context = OpenClassRoom()->GetZuzContext();
    menu_ = CreateController<MenuDouble, IMemberContextMenuCoreController>(context);
    window_ = &Load(IUIClassRoomWindowController::xtml, Directory::kTermId);
    // Looked up by name once the window is loaded. A controller that is missing or of another type
    // gives null, and the throw keeps test bodies from running with it.
    chat_ = dynamic_cast<CUIZuzWebKitControllerBase*>(context->FindController("IUIWebChatAreaController", {}, false));
    if (!chat_) throw std::runtime_error("no chat area");
  }

  // The call counts as handled even when its parameter cannot be read; success or failure shows
  // only in the JSON answer.
  QString Call(const QString& parameter) {
    QString answer;
    EXPECT_TRUE(chat_->OnWebJsCall("PopupMemberContextMenu", parameter, answer));
    return answer;
  }
  // An answer that is no JSON object, or has no numeric retcode, reads as -1 and so cannot pass
  // for the 0 of success.
  static int RetCode(const QString& answer) {
    return QJsonDocument::fromJson(answer.toUtf8()).object().value("retcode").toInt(-1);
  }

  MenuDouble* menu_ = nullptr;
  QWidget* window_ = nullptr;
  CUIZuzWebKitControllerBase* chat_ = nullptr;
};

TEST_F(ChatAreaTest, AMembersMenuShowsWhatThePageSays) {
  // The uin comes as text here and as a number in the next test; both forms are accepted. Of the
  // labels 4, "x" and 9 only the numbers survive, giving {4, 9}.
  const QString member = R"({"uin": "30001", "role": 3, "uinType": 1001, "loginType": 2, "sex": 1, "label": [4, "x", 9],
      "nickname": "小安", "remark": "<b>班长</b>", "more_info": {"setLabelCallback": "onLabel"},
      "btnList": [{"id": "a", "text": "点名", "callback": "onCall"}, {"id": "b", "text": "", "callback": "onB"}]})";
  EXPECT_EQ(RetCode(Call(member)), 0);
  ASSERT_EQ(menu_->shown.size(), 1u);
  const MenuDouble::Shown& shown = menu_->shown[0];
  EXPECT_EQ(shown.uin, Directory::kStudents[0]);
  EXPECT_EQ(std::tie(shown.role, shown.uidType, shown.loginType, shown.sex), std::tuple(3, 1001, 2, 1));
  EXPECT_EQ(shown.labels, (std::vector{4, 9}));
  EXPECT_EQ(shown.nickName, "小安");
  EXPECT_EQ(shown.remark, "<b>班长</b>");
  EXPECT_EQ(QJsonDocument::fromJson(shown.extra.toUtf8()).object().value("setLabelCallback").toString(), "onLabel");
  ASSERT_EQ(shown.items.size(), 1);  // An item without text is left out.
  EXPECT_EQ(shown.items[0].callback, "onCall");
  EXPECT_EQ(menu_->parents[0], chat_);
}

// Wrong types and missing members get the error answer, and no menu.
TEST_F(ChatAreaTest, AMemberThatCannotBeReadGetsNoMenu) {
  for (const char* parameter : {"", "[]", R"({"uin": 0})", R"({"uin": "abc"})", R"({"role": 1})", "{"}) {
    SCOPED_TRACE(parameter);
    EXPECT_NE(RetCode(Call(parameter)), 0);
  }
  // Members of the wrong type read as nothing.
  EXPECT_EQ(RetCode(Call(R"({"uin": 30002, "role": "x", "label": 5, "btnList": {}, "more_info": 7})")), 0);
  // One menu after seven calls: the six refused ones opened none, so index 0 is the last
  // request's.
  ASSERT_EQ(menu_->shown.size(), 1u);
  EXPECT_EQ(menu_->shown[0].uin, Directory::kStudents[1]);
  EXPECT_EQ(menu_->shown[0].role, 0);
  EXPECT_TRUE(menu_->shown[0].labels.empty());
  EXPECT_TRUE(menu_->shown[0].items.isEmpty());
}

}  // namespace
