/*
 * Checks the parts that a frame passes on its way through the video chain: bindable groups, timed
 * output, dropping under load, coalesced calls and sorting by timestamp. Frames carry no data,
 * only a timestamp, and each test collects what comes out as a list of numbers. Time comes from a
 * test clock, or is held back by an event, so the lists are exact.
 */
#include <gtest/gtest.h>

#include "platform/task/event.h"
#include "platform/task/test_clock.h"
#include "rtc/video/chain/bindable.h"
#include "rtc/video/chain/coalescing.h"
#include "rtc/video/chain/droppable_dispatcher.h"
#include "rtc/video/chain/timed_output.h"
#include "rtc/video/decode/frame_sorter.h"

namespace mistra::video {
namespace {

using namespace std::chrono_literals;
using Numbers = std::vector<int>;

FrameRef FrameAt(uint32_t pts) { return VykCVideoFrame::initWithDataFrame({}, pts); }

struct Sink : VykCVideoResultHandlerDelegate {
  // Negated, so that errors and timestamps share one list that also shows their order.
  void resultHandlerOnError(const VideoError& error) override { seen.push_back(-error.code); }
  void resultHandlerDidProcessVideoFrame(const FrameRef& frame) override { seen.push_back(frame->pts); }

  Numbers seen;
};

struct Doubler : VykCVideoBindableObject {
  void processVideoFrame(FrameRef frame, FrameCompletion complete) override { complete(FrameAt(2 * frame->pts), {}); }
};

TEST(Chain, GroupsWrapAndFanOutWhileErrorsPass) {
  const auto sink = std::make_shared<Sink>();
  const auto serial = std::make_shared<VykCVideoBindableSerialGroup>();
  const auto parallel = std::make_shared<VykCVideoBindableParallelGroup>();
  serial->bindTo(nullptr)->bindTo(parallel)->bindTo(std::make_shared<VykCVideoResultHandler>(sink));
  serial->processVideoFrameResult({FrameAt(1)});

  const auto doubler = std::make_shared<Doubler>();
  serial->setTail(serial->head()->bindTo(std::make_shared<Doubler>()));
  // The doubler is added twice but counts once: 5 becomes 10 in the serial group, then the
  // parallel group gives 20 from the doubler and 10 from the dummy.
  for (const BindableRef& filter : std::vector<BindableRef>{doubler, doubler, std::make_shared<VykCDummyFilter>()})
    parallel->addFilter(filter);
  serial->processVideoFrameResult({FrameAt(5)});
  parallel->removeFilter(doubler);
  serial->processVideoFrameResult({nullptr, VideoError{"test", 7}});
  EXPECT_EQ(sink->seen, (Numbers{1, 20, 10, -7}));
}

TEST(TimedOutput, DropsTheOldestAndMayRepeatTheLast) {
  platform::task::TestClock clock;
  for (const bool repeats : {false, true}) {
    Numbers seen;
    const auto output = std::make_shared<VykCTimedOutput<int>>([&](auto number) { seen.push_back(*number); },
                                                               VykCDispatchQueue("test"), 100, 2, repeats);
    // There is room for two, so 1 is dropped. Output falls at 0, 100, 200 and 300 ms: 2, 3, and
    // then 3 twice more if it repeats.
    for (int number : {1, 2, 3}) output->pushObject(std::make_shared<int>(number));
    output->start();
    clock.Advance(350ms);
    output->stop();
    clock.Advance(1s);
    EXPECT_EQ(seen, repeats ? (Numbers{2, 3, 3, 3}) : (Numbers{2, 3}));
  }
}

TEST(DroppableDispatcher, DropsTheBacklogOfABusyQueue) {
  const VykCDispatchQueue queue("test");
  platform::task::Event released;
  queue.forceAsync([&] { released.Wait(); });
  VykCDroppableDispatcher dispatcher;
  Numbers seen;
  for (int pts : {1, 2, 3, 4}) {
    // The queue is blocked until all four are in. Frames 1 and 2 have 3 and 2 others waiting
    // behind them and are dropped; 3 and 4 have 1 and 0.
    dispatcher.dispatchObject(
        FrameAt(pts), [](int64_t waiting) { return waiting >= 2; }, [&](FrameRef frame) { seen.push_back(frame->pts); },
        queue);
  }
  released.Signal();
  queue.runSync([] {});
  EXPECT_EQ(seen, (Numbers{3, 4}));
}

TEST(Coalescing, WaitsLongerThanEachInterval) {
  platform::task::TestClock clock;
  const auto operation = VykCCoalescingOperationCreator::createCoalescingOperationWithIntervals({1, 2});
  Numbers runs;
  for (int call = 0; call < 60; ++call) {
    operation([&](int64_t ticks, double) { runs.push_back(ticks); });
    clock.Advance(100ms);
  }
  // Calls come every 100 ms, and a run needs more than the interval since the last one: call 12
  // comes 1.1 s after call 1, call 33 another 2.1 s later. The last interval then repeats. Skipped
  // calls count as ticks too.
  EXPECT_EQ(runs, (Numbers{1, 12, 33, 54}));
}

TEST(FrameSorter, RestoresPresentationOrder) {
  VykCHardwareVideoFrameSorter sorter;
  Numbers outputs;
  // The flag, set for 0 and 5, lets a frame out at once. Otherwise the lowest leaves when four are
  // held, so 60 releases 10. The second 60 is a duplicate, adds nothing to 40, 50 and 60, and
  // releases nothing.
  for (int pts : {0, 30, 10, 20, 60, 40, 50, 60, 5}) {
    sorter.pushFrameInfo(FrameAt(pts), pts < 10);
    const FrameRef picture = sorter.popSortedFrameInfo();
    outputs.push_back(picture ? static_cast<int>(picture->pts) : -1);
  }
  EXPECT_EQ(outputs, (Numbers{0, -1, -1, -1, 10, 20, 30, -1, 5}));
}

}  // namespace

}  // namespace mistra::video
