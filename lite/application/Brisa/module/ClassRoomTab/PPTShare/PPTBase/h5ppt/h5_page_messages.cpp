// The courseware page's calls: its slide and step reports and its answers to the client's queries.

#include <cmath>
#include <limits>
#include <optional>

#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/h5ppt/h5_page_logic.h"
#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/log.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "platform/base/json.h"

namespace {

using Zuz::WebKit::JsError;
using Zuz::WebKit::JsReply;
using Zuz::WebKit::kJsSuccess;

constexpr char kTag[] = "H5PPT";
// Shorter than the usual late query, as the page has just said that it will know its position
// soon.
constexpr int kNotReadyQueryMs = 200;
constexpr char kUnparsable[] = "Json解析失败!";
constexpr char kWrongVersion[] = "version校验失败";
constexpr char kZeroWebPage[] = "new mode, index值必须大于等于1";
constexpr char kPageOutside[] = "index超出页码范围";
constexpr char kTotalOutside[] = "total_page超出范围";
// A courseware of more pages than this is no courseware the conversion makes.
constexpr int kMostPages = 9999;
// IsPageOfList refuses this value explicitly, because while the total is unknown there is no upper
// bound to stop it.
constexpr uint32_t kNoPage = 0xFFFFFFFF;

// A whole number within the bounds; 3 and 3.0 both count.
std::optional<int64_t> WholeNumber(const Json::Value& value, double lowest, double highest) {
  // Booleans are refused explicitly, so true is never read as 1.
  if (!value.isNumeric() || value.isBool()) return std::nullopt;
  const double number = value.asDouble();
  // The bounds are tested while the value is still a double, because casting an out-of-range
  // double to an integer is undefined. 3.5 fails the floor test, and so does NaN, which is unequal
  // to itself.
  if (number != std::floor(number) || number < lowest || number > highest) return std::nullopt;
  return static_cast<int64_t>(number);
}

// 2147483648 gives no value rather than wrapping to a negative number.
std::optional<int> IntegerOf(const Json::Value& value) {
  const auto number = WholeNumber(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  return number ? std::optional<int>(static_cast<int>(*number)) : std::nullopt;
}

// -1 gives no value. 4294967295 passes here and is stopped later by IsPageOfList.
std::optional<uint32_t> UnsignedOf(const Json::Value& value) {
  const auto number = WholeNumber(value, 0, std::numeric_limits<uint32_t>::max());
  return number ? std::optional<uint32_t>(static_cast<uint32_t>(*number)) : std::nullopt;
}

// A refused key is reported twice, by the failed check and then by the pass flag, as every page call's checks are.
QString RefuseKey(const char* check, const QString& message) {
  ZUZ_REPORT(AssertCheck, check);
  ZUZ_REPORT(AssertCheck, "bPass");
  return JsError(message);
}

// Reads the keys of one message in order; the first that is missing or of the wrong type gives the refusal.
class Keys {
 public:
  // Valid JSON that is not an object, such as [1], also counts as unparsed. Handlers must test
  // Parsed() before they read a key, so that the reply names the parse failure and not a missing
  // key.
  explicit Keys(const QString& args) {
    const auto parsed = platform::ParseJson(args.toStdString());
    if (parsed && parsed->isObject()) root_ = *parsed;
    parsed_ = parsed && parsed->isObject();
  }

  bool Parsed() const { return parsed_; }
  const std::optional<QString>& Refusal() const { return refusal_; }

  // Returns 0 on a refusal and for every key read after one. A handler can therefore read all its
  // keys and test Refusal() once, but must do so before using a value, since 0 may also be a real
  // answer.
  int Integer(const char* key, const QString& missing, const QString& mistyped) {
    if (!Present(key, missing)) return 0;
    const auto value = IntegerOf(root_[key]);
    if (!value) Refuse(mistyped);
    return value.value_or(0);
  }

  // An empty string is a valid value here; only a missing, null or non-string key is refused.
  QString String(const char* key, const QString& missing, const QString& mistyped) {
    if (!Present(key, missing)) return {};
    if (!root_[key].isString()) {
      Refuse(mistyped);
      return {};
    }
    return QString::fromStdString(root_[key].asString());
  }

  // The slide number's checks report nothing.
  uint32_t Index() {
    // Works without Present and Refuse, since those would report. 0 passes as an unsigned number
    // and is left for SlideChange to turn down.
    if (refusal_) return 0;
    if (!root_.isMember("index") || root_["index"].isNull()) {
      refusal_ = JsError("必须指定一个index参数!");
      return 0;
    }
    const auto value = UnsignedOf(root_["index"]);
    if (!value) refusal_ = JsError("必须指定一个uint类型的index参数!");
    return value.value_or(0);
  }

 private:
  bool Present(const char* key, const QString& missing) {
    if (refusal_) return false;
    // A key that is present but null counts as missing.
    if (root_.isMember(key) && !root_[key].isNull()) return true;
    Refuse(missing);
    return false;
  }
  void Refuse(const QString& message) {
    // The first refusal stands, so the reply names the first bad key and the failure is reported
    // for that key alone.
    if (!refusal_) refusal_ = RefuseKey("bPass = false", message);
  }

  Json::Value root_;
  bool parsed_ = false;
  std::optional<QString> refusal_;
};

QString MissingKey(const char* key) { return QString("必须指定%1参数").arg(key); }
QString MistypedInteger(const char* key) { return QString("必须指定int类型的%1参数").arg(key); }

}  // namespace

void CH5PPTWebPageLogic::OnWebKitJSInvoke(const QString& name, const QString& args, QString& reply) {
  reply = OnWebKitJSInvoke_Internal(name, args);
}

// Finds the handler by exact name. The RUZ_ names are the same ones that CallWeb sends: the page
// answers a query by calling back under the query's name, with the result in the arguments. A new
// query therefore needs an entry here to receive its answer.
QString CH5PPTWebPageLogic::OnWebKitJSInvoke_Internal(const QString& name, const QString& args) {
  using Handler = QString (CH5PPTWebPageLogic::*)(const QString&);
  const std::pair<const char*, Handler> handlers[] = {
      {"H5PPT_OnSlideChange", &CH5PPTWebPageLogic::SlideChange},
      {"H5PPT_OnStepChange", &CH5PPTWebPageLogic::StepChange},
      {"H5PPT_OnSlideOrStepChange", &CH5PPTWebPageLogic::SlideOrStepChange},
      {"RUZ_H5PPT_getCurrentSlideIndex", &CH5PPTWebPageLogic::CurrentSlideAnswer},
      {"RUZ_H5PPT_getCurrentSlideAndStepIndex", &CH5PPTWebPageLogic::CurrentSlideAndStepAnswer},
      {"RUZ_H5PPT_getTotalSlideNumber", &CH5PPTWebPageLogic::TotalAnswer},
      {"RUZ_H5PPT_getPPTTitle", &CH5PPTWebPageLogic::TitleAnswer},
      {"RUZ_H5PPT_getAnnotation", &CH5PPTWebPageLogic::AnnotationAnswer},
  };
  for (const auto& [known, handler] : handlers) {
    if (name == known) return (this->*handler)(args);
  }
  // An unknown name still gets a reply, with its own code, so that the page can tell it from
  // refused arguments.
  ZUZ_REPORT(AssertCheck, "Js calls c++ but c++ does not provide an interface");
  return JsReply(Zuz::WebKit::kRetNoInterface, "no interface");
}

// A page that the list does not hold never becomes the current one.
bool CH5PPTWebPageLogic::IsPageOfList(uint32_t page) const {
  // Page 0 and kNoPage are refused in any case. While the total is still 0, meaning unknown, any
  // other page passes; with a total of 12, page 12 passes and 13 does not.
  return page && page != kNoPage && (!m_dwTotalPage || page <= m_dwTotalPage);
}

// Without a callback this reports and goes on; the callers have already stored the step.
void CH5PPTWebPageLogic::TellStep(int step) {
  if (ZUZ_CHECK_AS(AssertCheck, m_h5PPTCB, "m_h5PPTCB")) m_h5PPTCB->OnH5PPTStepMayChange(static_cast<uint32_t>(step));
}

QString CH5PPTWebPageLogic::SlideChange(const QString& args) {
  // A package with steps is followed through its combined reports and answers, so this report is
  // acknowledged and otherwise left unused.
  if (m_nH5PPTVersion == kVersionSteps) return kJsSuccess;
  Keys keys(args);
  if (!keys.Parsed()) return JsError(kUnparsable);
  const uint32_t index = keys.Index();
  if (keys.Refusal()) return *keys.Refusal();
  // The reported index counts the web page's own pages, from 1. It is kept as such in
  // m_dwCurWebPage and translated into our order, where whiteboard pages may lie in between.
  if (m_nH5PPTVersion == kVersionIds) {
    m_dwCurWebPage = index;
    if (!index) {
      ZUZ_REPORT(AssertCheck, "m_dwCurWebPage");
      return JsError(kZeroWebPage);
    }
    const uint32_t page = WebPageIndexToEditPageIndex(index);
    if (!IsPageOfList(page)) return JsError(kPageOutside);
    m_CurrentPageIndex = page;
  } else {
    // An old package has no translation: the reported index is our page number, and 0 is refused
    // by IsPageOfList.
    if (!IsPageOfList(index)) return JsError(kPageOutside);
    m_CurrentPageIndex = index;
  }
  ZUZ_INFO("[H5PPT]OnSlideChange : curPage {}, total {}", m_CurrentPageIndex, m_dwTotalPage);
  // Runs after m_CurrentPageIndex is set, since it acts on the page that is current by then.
  OnNewPageSelectedAndUpdateIfIsWBoard();
  return kJsSuccess;
}

QString CH5PPTWebPageLogic::StepChange(const QString& args) {
  if (m_nH5PPTVersion == kVersionSteps) return kJsSuccess;
  Keys keys(args);
  if (!keys.Parsed()) return JsError(kUnparsable);
  const int step = keys.Integer("cur_step", MissingKey("cur_step"), MistypedInteger("cur_step"));
  // The total is required and checked, but goes only to the log.
  const int total = keys.Integer("total_step", MissingKey("total_step"), MistypedInteger("total_step"));
  if (keys.Refusal()) return *keys.Refusal();
  m_dwCurStep = step;
  ZUZ_INFO("[H5PPT]OnSlideChange : curPage {},curStep:{}, total step:{}", m_CurrentPageIndex, m_dwCurStep, total);
  TellStep(m_dwCurStep);
  return kJsSuccess;
}

// Handles slide and step in one message. The totals are read only so that a missing or mistyped
// one is refused; their values are not used.
QString CH5PPTWebPageLogic::SlideOrStepChange(const QString& args) {
  if (m_nH5PPTVersion != kVersionSteps) {
    ZUZ_REPORT(AssertCheck, "m_nH5PPTVersion == 2");
    return JsError(kWrongVersion);
  }
  Keys keys(args);
  if (!keys.Parsed()) return JsError(kUnparsable);
  const int slide = keys.Integer("cur_slide", MissingKey("cur_slide"), MistypedInteger("cur_slide"));
  keys.Integer("total_slide", MissingKey("total_slide"), MistypedInteger("total_slide"));
  const int step = keys.Integer("cur_step", MissingKey("cur_step"), MistypedInteger("cur_step"));
  keys.Integer("total_step", MissingKey("total_step"), MistypedInteger("total_step"));
  if (keys.Refusal()) return *keys.Refusal();
  // Same slide: only a changed step is stored and told to the host. On a new slide the step is
  // stored without TellStep, and the page selection below follows the change.
  if (static_cast<uint32_t>(slide) == m_dwCurWebPage) {
    if (step != m_dwCurStep) {
      m_dwCurStep = step;
      TellStep(step);
    }
  } else {
    // Tested before any field is written, so a slide outside the list leaves the position as it
    // was. Slides of 0 or less skip this test and are refused just below.
    if (slide > 0 && !IsPageOfList(WebPageIndexToEditPageIndex(static_cast<uint32_t>(slide))))
      return JsError(kPageOutside);
    // A negative slide is raised to 0, so -2 and 0 both end in the zero-page refusal and not in a
    // huge unsigned page number.
    m_dwCurWebPage = static_cast<uint32_t>(std::max(slide, 0));
    m_dwCurStep = step;
    if (!m_dwCurWebPage) {
      ZUZ_REPORT(AssertCheck, "m_dwCurWebPage");
      return JsError(kZeroWebPage);
    }
    m_CurrentPageIndex = WebPageIndexToEditPageIndex(m_dwCurWebPage);
    ZUZ_INFO("[H5PPT]OnSlideChange : curPage {}, total {}", m_CurrentPageIndex, m_dwTotalPage);
  }
  OnNewPageSelectedAndUpdateIfIsWBoard();
  return kJsSuccess;
}

// Answers count slides from 1, whereas H5PPT_gotoSlide takes them from 0: after a jump sent as "3"
// the expected answer is 4.
QString CH5PPTWebPageLogic::CurrentSlideAnswer(const QString& args) {
  if (m_nH5PPTVersion == kVersionSteps) {
    ZUZ_REPORT(AssertCheck, "m_nH5PPTVersion != 2");
    return JsError(kWrongVersion);
  }
  Keys keys(args);
  if (!keys.Parsed()) return JsError(kUnparsable);
  const int slide = keys.Integer("change_index", MissingKey("change_index"), MistypedInteger("change_index"));
  if (keys.Refusal()) return *keys.Refusal();
  // Each turn is queried twice, so the second answer usually repeats the first and is dropped
  // here. If the quick query still saw slide 4 and the late one sees 5, both are followed.
  // GoToPage sets the field to -1 so that the answer after a jump is not taken for a repeat.
  if (slide == m_nLastReportedSlide) return kJsSuccess;
  const uint32_t page =
      m_nH5PPTVersion == kVersionIds && slide > 0 ? WebPageIndexToEditPageIndex(uint32_t(slide)) : uint32_t(slide);
  // The sign is tested first, so a negative slide that wrapped to a large unsigned page is refused
  // even while the total is unknown.
  if (slide <= 0 || !IsPageOfList(page)) return JsError(kPageOutside);
  // Stored only once the slide is accepted; a refused slide must not count as a repeat when it is
  // reported again.
  m_nLastReportedSlide = slide;
  if (m_nH5PPTVersion == kVersionIds) {
    m_dwCurWebPage = static_cast<uint32_t>(slide);
    m_CurrentPageIndex = WebPageIndexToEditPageIndex(m_dwCurWebPage);
    ZUZ_LOG(kTag, "[H5PPT]getCurrentSlideIndex curPage:{} webPage:{}", m_CurrentPageIndex, m_dwCurWebPage);
  } else {
    m_CurrentPageIndex = static_cast<uint32_t>(slide);
    ZUZ_LOG(kTag, "[H5PPT]getCurrentSlideIndex curPage:{}", m_CurrentPageIndex);
  }
  OnNewPageSelectedAndUpdateIfIsWBoard();
  return kJsSuccess;
}

QString CH5PPTWebPageLogic::CurrentSlideAndStepAnswer(const QString& args) {
  if (m_nH5PPTVersion != kVersionSteps) {
    ZUZ_REPORT(AssertCheck, "m_nH5PPTVersion == 2");
    return JsError(kWrongVersion);
  }
  Keys keys(args);
  if (!keys.Parsed()) return JsError(kUnparsable);
  const int slide = keys.Integer("slideIndex", MissingKey("slideIndex"), MistypedInteger("slideIndex"));
  const int step = keys.Integer("stepIndex", MissingKey("stepIndex"), MistypedInteger("stepIndex"));
  if (keys.Refusal()) return *keys.Refusal();
  // Asks again through the late timer, which replaces a late query still pending, and repeats for
  // as long as the answers are negative. The literal 2 must stay equal to kLateQueryTimer in
  // h5_page_logic.cpp, because OnTimer ignores ids that it does not know.
  if (slide < 0 || step < 0) {
    // The page cannot tell yet.
    SetPPTTimer(m_pLateQueryTimer, 2, kNotReadyQueryMs, true);
    return kJsSuccess;
  }
  // A repeated slide may still carry a new step, so unlike CurrentSlideAnswer the step is compared
  // before the answer is dropped.
  if (slide == m_nLastReportedSlide) {
    if (step != m_dwCurStep) {
      m_dwCurStep = step;
      TellStep(step);
    }
    return kJsSuccess;
  }
  // Refused before anything is stored, so the position and the last reported slide stay as they
  // were.
  if (!slide || !IsPageOfList(WebPageIndexToEditPageIndex(uint32_t(slide)))) return JsError(kPageOutside);
  m_nLastReportedSlide = slide;
  m_dwCurWebPage = static_cast<uint32_t>(slide);
  m_CurrentPageIndex = WebPageIndexToEditPageIndex(m_dwCurWebPage);
  m_dwCurStep = step;
  ZUZ_LOG(kTag, "[H5PPT]getCurrentSlideIndex curPage:{} webPage:{}", m_CurrentPageIndex, m_dwCurWebPage);
  OnNewPageSelectedAndUpdateIfIsWBoard();
  return kJsSuccess;
}

QString CH5PPTWebPageLogic::TotalAnswer(const QString& args) {
  Keys keys(args);
  if (!keys.Parsed()) return JsError(kUnparsable);
  const int total = keys.Integer("total_page", MissingKey("total_page"), MistypedInteger("total_page"));
  if (keys.Refusal()) return *keys.Refusal();
  // 1 and 9999 are accepted, 0 and 10000 refused. A stored 0 would mean that the total is still
  // unknown.
  if (total < 1 || total > kMostPages) return JsError(kTotalOutside);
  // Only an unknown total is filled in; one that is already set is not replaced by the page's
  // count. From then on IsPageOfList has an upper bound.
  if (!m_dwTotalPage) {
    m_dwTotalPage = static_cast<uint32_t>(total);
    OnNewPageSelectedAndUpdateIfIsWBoard();
  }
  ZUZ_INFO("[H5PPT]getTotalSlideNumber ret:{}", m_dwTotalPage);
  return kJsSuccess;
}

QString CH5PPTWebPageLogic::TitleAnswer(const QString& args) {
  Keys keys(args);
  if (!keys.Parsed()) return JsError(kUnparsable);
  const QString title = keys.String("title", MissingKey("title"), "必须指定string类型的title参数");
  if (keys.Refusal()) return *keys.Refusal();
  m_strTitle = title;
  // The callback is optional here and its absence is not reported, unlike in TellStep. The title
  // is stored first, so GetPPTTitle already returns it if the host asks from inside the callback.
  if (m_h5PPTCB) m_h5PPTCB->OnH5PPTGetTitle(m_strTitle);
  SetAnnotationWndTitle();
  return kJsSuccess;
}

// The answer ends the page's start: the notes, the page list and the first page selection.
QString CH5PPTWebPageLogic::AnnotationAnswer(const QString& args) {
  Keys keys(args);
  if (!keys.Parsed()) return JsError(kUnparsable);
  const QString notes = keys.String("annotation", MissingKey("annotation"), "必须指定string类型的annotation参数");
  if (keys.Refusal()) return *keys.Refusal();
  // Empty notes are a normal answer: parsing is skipped, and the notes window is set up only if
  // the map holds some notes.
  if (!notes.isEmpty()) ParseAnnotation(notes);
  if (!m_mapAnnotation.empty()) {
    InitAnnotation();
    UpdateCurPageAnnotation();
  }
  // The page list is built before the page is selected, in the same order as in the fallback of
  // OnNavigateComplete; keep the two alike, since either one may finish the start.
  InitPreviewer();
  OnNewPageSelectedAndUpdateIfIsWBoard();
  return kJsSuccess;
}
