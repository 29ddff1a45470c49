/*
 * Opens a class that a page asks for, with a loading cover over the page's window meanwhile. The
 * JSON is validated as a whole first, then reduced to an entry type and a map of extra data, both
 * copied into a task posted to the main thread. The reply therefore tells the page that the
 * request was accepted, not that the class has opened. The cover's number travels with the task,
 * which takes the cover down a little after the class has been started.
 */
#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/ui/loading.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"

using namespace Zuz::WebKit;

namespace {

constexpr unsigned kCoverColour = 0xFCFCFC;
constexpr int kCoverStaysMs = 500;

// This has to pass before ExtraData runs, since that function converts the numbers and
// dereferences the title without checks of its own.
bool HasUsableMembers(const Json::Value& root) {
  const auto isNumber = [&](const char* key) { return UIntOf(root[key]).has_value(); };
  const auto numbers = {"termid", "cid", "csid", "lesson_id", "class_begin_time", "class_end_time", "class_room_mode"};
  return std::ranges::all_of(numbers, isNumber) && TextOf(root["title"]);
}

QVariantMap ExtraData(const Json::Value& root) {
  const auto number = [&](const char* key) { return root[key].asUInt(); };
  // For optional members: one that is absent or of another type counts as 0 instead of refusing
  // the call.
  const auto numberOrZero = [&](const char* key) { return root[key].isUInt() ? number(key) : 0U; };
  QVariantMap data{{"subtermid", numberOrZero("subtermid")},
                   {"term_bit_flag", numberOrZero("term_bit_flag")},
                   {"course_mode", StringOf(root["coursemode"]).toUInt()}};
  if (const QString title = *TextOf(root["title"]); !title.isEmpty()) data["class_name"] = title;
  // The times go in as a pair or not at all, so a 0 in either leaves out both.
  if (number("class_begin_time") && number("class_end_time")) {
    data["class_begin_time"] = number("class_begin_time");
    data["class_end_time"] = number("class_end_time");
  }
  if (number("cid")) data["cid"] = number("cid");
  // lesson_id wins over csid: 7 and 42 give 7, 0 and 42 give 42, and two zeros leave the entry
  // out.
  if (const unsigned lesson = number("lesson_id") ? number("lesson_id") : number("csid")) data["csid"] = lesson;
  return data;
}

Zuz::Core::ClassRoomType EntryType(const Json::Value& mode) {
  if (mode.isNull()) return Zuz::Core::kEnterAsServerSays;
  return mode.asUInt() == 0 ? Zuz::Core::kEnterAsStudent : Zuz::Core::kEnterAsTeacher;
}

}  // namespace

QString ZuzWebKitBaseJsHandler::ZuzOpenClass(const QString& param) {
  using BaseLib::Base::PostDelayInMainThread;
  namespace LoadingWnd = Zuz::UIUtil::LoadingWnd;

  JS_PARSE(root, param, {"json解析为空", "json解析为空"});
  JS_REQUIRE(HasUsableMembers(root), "参数不合法");
  const int termId = static_cast<int>(root["termid"].asUInt());
  const QWidget* window = m_pHost->GetZuzRootWindow();
  // A cover of 0 means that there was no window to cover, and the task below then has nothing to
  // hide.
  const int cover = window ? LoadingWnd::ShowLoadingWnd(window->geometry(), "请稍候...", kCoverColour, false) : 0;
  // The class opens even if the page has gone by then.
  PostDelayInMainThread(nullptr, 0, [=, type = EntryType(root["class_room_mode"]), data = ExtraData(root)] {
    Zuz::Core::StartClassRoom(termId, {}, type, data);
    if (cover) PostDelayInMainThread(nullptr, kCoverStaysMs, [cover] { LoadingWnd::HideLoadingWnd(cover); });
  });
  return kJsSuccess;
}
