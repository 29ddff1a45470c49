#include <QJsonDocument>
#include <QJsonObject>

#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/chat_area.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/system/settings.h"

namespace {

// The page takes the term id in place of "{}". The page sends the class's messages itself, through the bridge.
QString ChatPageUrl(unsigned termId) {
  const QString fallback = Zuz::CourseSiteUrl("/webcourse/chatArea.html?term_id={}");
  QString url = QString::fromStdString(platform::system::SettingString("chat_page_url", fallback.toStdString()));
  return url.replace("{}", QString::number(termId));
}

}  // namespace

// The chat beside the classroom's video. Main thread.
class CUIWebChatAreaController : public CUIZuzWebKitControllerBase, public IUIWebChatAreaController {
 public:
  using CUIZuzWebKitControllerBase::CUIZuzWebKitControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    CUIZuzWebKitControllerBase::OnHostFrameCreatedButChildFrameMaybeNotCreated();
    PutUrl(ChatPageUrl(GetTermID()));
  }

  void CallChatWebJs(const QString& function, const QStringList& args) override {
    if (function.isEmpty()) return;
    CallWebJs(function, QVector<QString>(args.begin(), args.end()));
  }

  void SendPrivateMessage(const QString& function, quint64 uin) override {
    if (uin == 0 || function.isEmpty()) return;
    const QJsonObject member{{"uin", QString::number(uin)}};
    CallWebJs(function, {QString::fromUtf8(QJsonDocument(member).toJson(QJsonDocument::Compact))});
  }

  void ViewStudentDetails(const QString& function) override {
    if (!function.isEmpty()) CallWebJs(function);
  }
};

ZUZ_REGISTER_CONTROLLER(CUIWebChatAreaController, IUIWebChatAreaController);
