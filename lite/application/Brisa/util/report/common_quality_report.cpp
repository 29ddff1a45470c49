#include "lite/application/Brisa/util/report/common_quality_report.h"

#include <QTimer>

#include "lite/application/Brisa/interfaces/course_list.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/Brisa/util/report/report_support.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "platform/base/json.h"

namespace {

using Zuz::CommonQualityReport::EventDataItem;

constexpr int kDefaultAllowedLevel = 3;
constexpr int kDefaultIntervalMs = 5000;
constexpr size_t kMaxItemsInRecord = 50;

Json::Value ItemsAsJson(const std::vector<EventDataItem>& items) {
  if (items.size() > kMaxItemsInRecord) ZUZ_ERROR("数据太多,丢弃多余50条的上报");
  Json::Value list(Json::arrayValue);
  for (const EventDataItem& item : std::span(items).first(std::min(items.size(), kMaxItemsInRecord))) {
    Json::Value& entry = list.append(Json::objectValue);
    entry["cache"] = item.cache.toStdString();
    entry["stage_name"] = item.stageName.toStdString();
    entry["stage_cost"] = std::to_string(item.stageCost);
    entry["succ"] = item.success ? "1" : "0";
    entry["start_time"] = std::to_string(item.startTime);
  }
  return list;
}

// Collects the items and posts, at each tick, one record for each group and level.
class CQualityMoniterReportForCommonUseCoreController : public CCoreControllerBase,
                                                        public IQualityMoniterReportForCommonUseCoreController {
 public:
  void OnInitController() override {
    connect(&timer_, &QTimer::timeout, this, [this] { OnTimerForReport(); });
    timer_.start(kDefaultIntervalMs);
  }

  void OnUnInitController() override { timer_.stop(); }

  void DoLivePlayReport(const CCoreControllerBase* controller, PageType page, Item& item, int level,
                        Zuz::StreamType stream) override {
    AddDataToReportGroup({"live_play", page, stream}, controller, item, level);
  }

  void DoDisconnectReport(const CCoreControllerBase* controller, PageType page, Item& item, int level,
                          Zuz::StreamType stream) override {
    AddDataToReportGroup({"live_disconnect", page, stream}, controller, item, level);
  }

 private:
  struct GroupKey {
    bool operator==(const GroupKey&) const = default;

    std::string event;
    PageType page;
    Zuz::StreamType stream;
  };

  struct ReportGroup {
    GroupKey key;
    std::map<int, std::vector<Item>> itemsByLevel;
  };

  void AddDataToReportGroup(const GroupKey& key, const CCoreControllerBase* controller, const Item& item, int level) {
    ZUZ_ASSERT_MAIN_THREAD();
    static const bool enabled = Zuz::Report::IsEnabledByServer(Zuz::CSC::kStrKeyEnableQualityCommonReport);
    if (!enabled) return;

    const unsigned termId = controller ? controller->GetContextID() : 0;
    if (termId != termId_ && termId != 0 && termId_ != 0) OnTimerForReport();
    termId_ = termId;
    if (level > allowedLevel_) return;

    auto group = std::ranges::find(groups_, key, &ReportGroup::key);
    if (group == groups_.end()) group = groups_.insert(group, {key});
    group->itemsByLevel[level].push_back(item);
  }

  // Levels that the server has meanwhile ruled out wait until it allows them again.
  void OnTimerForReport() {
    for (auto& [key, itemsByLevel] : groups_) {
      while (!itemsByLevel.empty() && itemsByLevel.begin()->first <= allowedLevel_) {
        const auto entry = itemsByLevel.extract(itemsByLevel.begin());
        const QString url = zuzSprintfSafeFmt("https://{}/cdr/v1/avm?type={}&level={}", Zuz::Hosts::ReportHost(),
                                              key.event, entry.key());
        Zuz::Net::CallWebCGIPostVersion(this, url, GenerateReportData(key, entry.mapped()),
                                        [this](const auto& error, const QString& reply) { OnReply(error, reply); });
      }
    }
    std::erase_if(groups_, [](const ReportGroup& group) { return group.itemsByLevel.empty(); });
  }

  QString GenerateReportData(const GroupKey& key, const std::vector<Item>& items) {
    auto* courses = termId_ ? TryFindController<ICourseListCoreController>() : nullptr;
    if (const auto* course = courses ? courses->GetCourseInfo(termId_) : nullptr)
      courseId_ = course->course_short_old_ID;
    if (key.page != Zuz::CommonQualityReport::kVideoRoomPage) ZUZ_FAULT();

    Json::Value record;
    record["platform"] = Zuz::Report::PlatformCode();
    record["net_type"] = "wired";  // The quality of a wireless link is not measured on this platform.
    record["version"] = Zuz::Core::Ver_GetBuildVerString().toStdString();
    record["bs_type"] = Zuz::Core::IsAppSubTypeForLite() ? "tarn_sf" : "tarn_other";
    record["cid"] = std::to_string(courseId_);
    record["tid"] = std::to_string(termId_);
    record["page"] = key.page;
    record["uin"] = std::to_string(Zuz::Core::GetSelfTinyID());
    record["timestamp"] = std::to_string(Zuz::Core::GetServerTimeInMillisecond());
    record["stream_type"] = std::to_string(key.stream);
    record["room_id"] = std::to_string(termId_);
    Json::Value& metric = record["metrics"].append(Json::objectValue);
    metric["event"] = key.event;
    metric["event_data"]["succ"] = "1";
    metric["event_data"]["item"] = ItemsAsJson(items);
    return Zuz::Report::JsonLine(record);
  }

  void OnReply(const Zuz::Net::NetErrorInfo& error, const QString& reply) {
    if (error.errorCode != 0) return;
    const Json::Value root = platform::ParseJson(reply.toStdString()).value_or({});
    ZUZ_REQUIRE(!root.isNull());
    allowedLevel_ = platform::JsonInt(root, "level", allowedLevel_);
    const int interval = platform::JsonInt(root, "interval");
    if (interval >= 1 && interval != timer_.interval()) timer_.start(interval);
  }

  unsigned termId_ = 0;
  unsigned courseId_ = 0;
  int allowedLevel_ = kDefaultAllowedLevel;
  std::vector<ReportGroup> groups_;  // In the order of creation.
  QTimer timer_{this};
};

}  // namespace

ZUZ_REGISTER_CORE_CONTROLLER(CQualityMoniterReportForCommonUseCoreController,
                             IQualityMoniterReportForCommonUseCoreController);

void Zuz::CommonQualityReport::DoCommonReportLivePlay(const CCoreControllerBase* controller, EventDataItem& item,
                                                      int level, StreamType stream) {
  auto* pCTReport = Core::FindGlobalController<IQualityMoniterReportForCommonUseCoreController>();
  ZUZ_REQUIRE(pCTReport);
  item.startTime = Core::GetServerTimeInMillisecond();
  pCTReport->DoLivePlayReport(controller, kVideoRoomPage, item, level, stream);
}
