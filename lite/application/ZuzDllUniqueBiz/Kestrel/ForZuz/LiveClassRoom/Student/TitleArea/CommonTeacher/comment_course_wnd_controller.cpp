#include <QCoreApplication>

#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/course_comment.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr char kStrJSFuncCloseCommentBox[] = "closeCommentBox";
constexpr char kClosed[] = "{\"retcode\":0, \"msg\":\"success\", \"result\":\"\"}";
constexpr char kNoWindow[] = "{\"retcode\":1, \"msg\":\"Error: Host window is null!\", \"result\":\"\"}";

}  // namespace

// The course's comment page in a window of its own, which is deleted when it closes; the page closes it when the
// comment has been sent.
class CUICommentCourseWndController : public CUIZuzWebKitControllerBase, public IUICommentCourseWndController {
 public:
  using CUIZuzWebKitControllerBase::CUIZuzWebKitControllerBase;

  // In place of the base's hook: the window neither forwards its keys nor relays the tiny channel.
  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    CZuzRootWindowWidget* root = GetZuzRootWindow();
    if (!ZUZ_CHECK_AS(AssertCheck, root, "GetZuzRootWindow()")) return;
    root->setAttribute(Qt::WA_DeleteOnClose);
  }

  void SetCommentURL(const QString& url) override { m_strCommentUrl = url; }

  void OpenCommentBox() override {
    CZuzRootWindowWidget* root = GetZuzRootWindow();
    if (!ZUZ_CHECK_AS(AssertCheck, root, "GetZuzRootWindow()")) return;
    root->MoveRootWinToScreenCenter();
    OpenJSDialog(true);
    PutUrl(m_strCommentUrl, false, false, true, false, false);
    root->showNormal();
    root->raise();
  }

  bool OnWebJsCall(const QString& name, const QString& args, QString& answer) override {
    if (name != kStrJSFuncCloseCommentBox) return CUIZuzWebKitControllerBase::OnWebJsCall(name, args, answer);
    answer = OnWebJsCall_CloseCommentBox();
    return true;
  }

 private:
  QString OnWebJsCall_CloseCommentBox() {
    CZuzRootWindowWidget* root = GetZuzRootWindow();
    if (!ZUZ_CHECK_AS(AssertCheck, root, "GetZuzRootWindow()")) {
      ZUZ_CHECK_AS(AssertCheck, false, "bPass");
      return kNoWindow;
    }
    root->close();
    Zuz::UIUtil::ShowToast(QCoreApplication::translate("CUICommentCourseWndController", "评论成功"), 0);
    return kClosed;
  }

  QString m_strCommentUrl;
};

ZUZ_REGISTER_CONTROLLER(CUICommentCourseWndController, IUICommentCourseWndController);
