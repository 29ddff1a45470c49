/*
 * Tests the script bridge from both ends: pages call native functions, and the host's events are
 * read as lines such as "call top 课堂é". The tests cover answers, rejected arguments, the tinysdk
 * object and native calls to registered functions, in the main frame and in a frame from another
 * host.
 */
#include "lite/framework/Cobalt/tests/web_test.h"

namespace {

using Bridge = WebTest;

TEST_F(Bridge, FirstScriptAndForeignChildFrameGetTheirOwnAnswers) {
  // In the raw string the escapes reach JavaScript untouched and become a line break, a quote and
  // a backslash there. With the emoji they show that text survives the way there and back.
  Serve("other.test", "/child.html", R"(<script>
    external.nativeCallEx('child', ['子😀\n"\\'], answer => external.nativeCall('child got', [answer]));
  </script>)");
  Host host;
  Open(host, R"(<script>
    const first = external.nativeCall('top', ['课堂é'], answer => external.nativeCall('top got', [answer]));
  </script><iframe src="https://other.test/child.html"></iframe>)");

  // The call directly follows the start, so the bridge must be in place before the page's first
  // script runs.
  EXPECT_EQ(host.events.mid(0, 3),
            QStringList({"created", "start main https://pages.test/page.html", "call top 课堂é"}));
  EXPECT_TRUE(host.Hears("call top got top:课堂é"));
  EXPECT_TRUE(host.Hears("call child got child:子😀\n\"\\"));
  EXPECT_TRUE(host.Hears("start child https://other.test/child.html"));
  EXPECT_TRUE(host.Hears("end child 200 https://other.test/child.html"));
  EXPECT_EQ(host.Evaluate("first"), "0");

  Open(host, "<script>const first = external.nativeCall('again', [])</script>", "/next.html");
  EXPECT_EQ(host.Evaluate("first"), "5") << "ids count per view";
}

TEST_F(Bridge, ChecksArguments) {
  Host host;
  Open(host, "<p>", "/swInitV3.html");
  const std::pair<QString, QString> cases[] = {
      {"external.nativeCall('a')", "Invalid function parameters"},
      {"external.nativeCallEX('a', 'b')", "Invalid function parameters"},
      {"external.nativeCall('a', [1])", "second function parameter is not string"},
      {"external.registerJsFunctionToNativeCallback('a', () => {})", "register function error"},
      {"tinysdk.OnServerPushArrived(1)", "param error!"},
      {"tinysdk.OnNativeCsRequestRsp(1.5, 'a', 'b')", "param error!"},
      {"tinysdk.OnImportantTinyEvent('1')", "param error!"},
      {"window[Symbol.for('frame-link')].post('jsInvoke', 'x', {}, 3)", "undefined"},
  };
  // Drops the events of loading, so that what remains comes from the rejected calls.
  host.events.clear();
  for (const auto& [call, result] : cases) EXPECT_EQ(host.Evaluate(call), result) << call.toStdString();
  // Cursor events are left out, as they have nothing to do with the calls.
  EXPECT_EQ(host.events.filter(QRegExp("^(?!cursor)")), QStringList());

  // The failure code is passed on through nativeCall, which lets the host hear it.
  host.Evaluate("cefQuery({request: 'x', onFailure: code => external.nativeCall('failed', [String(code)])})");
  EXPECT_TRUE(host.Hears("call failed -1"));
}

TEST_F(Bridge, OnlyTheTinyChannelPageHasItsObject) {
  Host host;
  // The path is matched by case: /swInitV3.html has the object in the test above, this spelling
  // does not.
  Open(host, "<p>", "/SWINITV3.HTML");
  EXPECT_EQ(host.Evaluate("typeof tinysdk"), "undefined");

  Open(host, R"(<script>
    tinysdk.OnServerPushArrived('推送');
    tinysdk.OnNativeCsRequestRsp(7, 'q', 'r');
    tinysdk.OnImportantTinyEvent(1, 'x');
    tinysdk.OnImportantTinyEvent(2, 'x', 'y');
    tinysdk.OnTinyHeartBeat(3);
  </script>)",
       "/swInit-tiny-pc-sdk/index.html");
  // An event given two texts still arrives, but with an empty text, and the heartbeat's argument
  // is ignored.
  for (const char* event : {"push 推送", "response 7 q r", "event 1 [x]", "event 2 []", "heartbeat"}) {
    EXPECT_TRUE(host.Hears(event));
  }
}

TEST_F(Bridge, CallsARegisteredFunctionByContextId) {
  // Both frames register f, so just the context ids 0 and 1 tell them apart; location.host shows
  // which one ran.
  const std::string script = R"(<script>
    external.registerJsFunctionToNativeCallback(text => external.nativeCall(location.host, [text]), 'f');
  </script>)";
  Serve("other.test", "/child.html", script);
  Host host;
  Open(host, script + R"(<iframe src="https://other.test/child.html"></iframe>)");
  ASSERT_TRUE(host.Hears("register 0 f"));
  ASSERT_TRUE(host.Hears("register 1 f"));

  host.view->CallJavaScriptFuncByContextid(0, 0, "g", "wrong name");
  host.view->CallJavaScriptFuncByContextid(0, 0, "f", "一");
  host.view->CallJavaScriptFuncByContextid(1, 0, "f", "二");
  EXPECT_TRUE(host.Hears("call pages.test 一"));
  EXPECT_TRUE(host.Hears("call other.test 二"));
  // Nothing may be left over, so a call made under the wrong name fails the test.
  EXPECT_EQ(host.events.filter("call "), QStringList());
}

}  // namespace
