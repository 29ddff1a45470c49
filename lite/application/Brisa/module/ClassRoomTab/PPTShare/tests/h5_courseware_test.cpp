/*
 * Runs CH5PPTWebPageLogic without a web view on small packages written under the test home.
 * Package writes the files, and Read has a fresh logic parse them with both its callbacks set to
 * the fixture's recorder. A test then queries the parsed lists, flushes them back to disk, or
 * sends page messages as a name with JSON text and compares the reply. What the logic tells the
 * tab meanwhile is found in the recorder, which belongs to the fixture and is shared by the logics
 * of one test.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <filesystem>

#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/h5ppt/h5_page_logic.h"
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/tests/h5_tab.h"
#include "tests/support/home.h"
#include "tests/support/qt/application.h"

namespace {

namespace fs = std::filesystem;

// A package folder with the files given; the page path is its "index.html".
QString Package(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
  const fs::path folder = test_support::Home() / name;
  // An existing folder is accepted and keeps its files, so a test that relies on a missing file
  // needs a name not used with that file before.
  fs::create_directories(folder);
  for (const auto& [file, text] : files) test_support::WriteFile(folder / file, text);
  // The tests pass no index.html among the files: the path serves to find the folder, and parsing
  // does without the page itself.
  return QString::fromStdString((folder / "index.html").string());
}

class H5PackageTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { test_support::StartQtOnDisplay(); }

  // A logic that has read the package without a web view, as PlayPPTFile reads it.
  std::unique_ptr<CH5PPTWebPageLogic> Read(const QString& page) {
    // The second argument is the context id. No context is registered under 3 here, and parsing
    // does not need one.
    auto logic = std::make_unique<CH5PPTWebPageLogic>(nullptr, 3);
    // Both callbacks are set before parsing, so that whatever is told during it reaches the
    // recorder.
    logic->m_pptInfoCallback = &recorder_;
    logic->m_h5PPTCB = &recorder_;
    logic->ParseH5PPTPages(page);
    return logic;
  }

  // The logics keep plain pointers to this. They are locals of the test bodies, so they are gone
  // before the fixture destroys it.
  H5Tab recorder_;
};

TEST_F(H5PackageTest, ReadsIdsVersionsAndExtensionPages) {
  // Ids are read from key "1" upwards until a key is missing or its value is no number: 1, 2, 4
  // gives two pages, and the text "12" ends the list after 11. The value true counts as 1, and 7.9
  // is cut to 7. Versions are held within 0 to 2, so 5 becomes 2 and -1 becomes 0. Where IDS is an
  // array or broken JSON there are no ids, and the version is 0 whatever info.json says.
  const struct {
    const char* ids;
    const char* info;
    std::vector<uint32_t> expected;
    int version;
  } cases[] = {
      {R"(window.IDS = {"1":11,"2":12,"4":14})", R"({"version":1})", {11, 12}, 1},
      {R"(window.IDS = {"1":11,"2":"12"})", R"({"version":2})", {11}, 2},
      {R"(window.IDS = {"1":11,"2":true})", R"({"version":5})", {11, 1}, 2},
      {R"(window.IDS = {"1":7.9})", R"({"version":-1})", {7}, 0},
      {R"(window.IDS = [1,2])", R"({"version":1})", {}, 0},
      {R"(window.IDS = {)", R"({"version":1})", {}, 0},
  };
  int n = 0;
  for (const auto& c : cases) {
    const auto logic = Read(Package("case" + std::to_string(n++), {{"ids.js", c.ids}, {"info.json", c.info}}));
    EXPECT_EQ(logic->Ids(), c.expected) << c.ids;
    EXPECT_EQ(logic->Version(), c.version) << c.ids;
    EXPECT_EQ(logic->TotalPages(), c.expected.size()) << c.ids;
  }

  // An id that occurs twice would make two pages indistinguishable, so the second 5 is replaced by
  // a new id. Its last four digits are the count of ids so far and one, here 1 + 1 = 2; the digits
  // before them are left open.
  const auto duplicated =
      Read(Package("dup", {{"ids.js", R"(window.IDS = {"1":5,"2":5})"}, {"info.json", R"({"version":1})"}}));
  ASSERT_EQ(duplicated->Ids().size(), 2u);
  EXPECT_EQ(duplicated->Ids()[0], 5u);
  EXPECT_EQ(duplicated->Ids()[1] % 10000, 2u);

  // Without ids.js the version 2 in info.json does not count. With no list to check against, index
  // 4 maps to itself, and the id of the current page is simply its number.
  const auto old = Read(Package("old", {{"info.json", R"({"version":2})"}}));
  EXPECT_EQ(old->Version(), 0) << "a package without ids is an old one";
  EXPECT_EQ(old->CurrentPage(), 1u);
  EXPECT_EQ(old->EditPageIndexToWebPageIndex(4), 4u);
  EXPECT_EQ(old->GetH5PPTCurPageId(), 1u);

  // Only entries of type 2 become extension pages, so 8 is left out. An entry with an empty src is
  // kept with an empty path, and 9 is kept although ids.js does not name it.
  const auto extended = Read(Package(
      "ext", {{"ids.js", R"(window.IDS = {"1":1,"2":7,"3":2})"},
              {"info.json", R"({"version":2})"},
              {"extension.js",
               R"(window.pptExt = {"ppts":[{"id":7,"src":["data/ext7.png"],"type":2},{"id":9,"src":[],"type":2},)"
               R"({"id":8,"src":["x.png"],"type":1}]})"}}));
  EXPECT_EQ(extended->ExtensionPages(), (std::map<uint32_t, QString>{{7, "data/ext7.png"}, {9, ""}}));
  EXPECT_TRUE(extended->IsWBoardPage(7));
  EXPECT_FALSE(extended->IsWBoardPage(8));
}

TEST_F(H5PackageTest, WritesIdsAndExtensionFilesWhole) {
  const QString page =
      Package("write", {{"ids.js", R"(window.IDS = {"1":101,"2":102})"},
                        {"info.json", R"({"version":1})"},
                        {"extension.js", R"(window.pptExt = {"ppts":[{"id":7,"src":["data/ext7.png"],"type":2}]})"}});
  const auto logic = Read(page);
  // The text expected below equals the text written above, so the comparison alone would also pass
  // if nothing had been written; the returned values have to be checked too.
  ASSERT_TRUE(logic->FlushIds());
  ASSERT_TRUE(logic->FlushExtension());
  const fs::path folder = fs::path(page.toStdString()).parent_path();
  EXPECT_EQ(test_support::ReadFile(folder / "ids.js"), R"(window.IDS = {"1":101,"2":102})");
  EXPECT_EQ(test_support::ReadFile(folder / "extension.js"),
            R"(window.pptExt = {"ppts":[{"id":7,"src":["data/ext7.png"],"type":2}]})");

  // An empty list must still be written as a valid empty object, and the file is created where
  // there was none.
  const auto empty = Read(Package("empty", {{"info.json", R"({"version":1})"}}));
  ASSERT_TRUE(empty->FlushIds());
  EXPECT_EQ(test_support::ReadFile(test_support::Home() / "empty" / "ids.js"), "window.IDS = {}");
  // A folder that cannot be written keeps the old file and says so.
  const auto unwritable = Read(QString::fromStdString((test_support::Home() / "none" / "index.html").string()));
  // The folder "none" is not created by the test, so there is nowhere to write to.
  EXPECT_FALSE(unwritable->FlushIds());
}

TEST_F(H5PackageTest, MapsEditIndicesToTheWebPagesNumbering) {
  const auto logic =
      Read(Package("map", {{"ids.js", R"(window.IDS = {"1":10,"2":20})"}, {"info.json", R"({"version":1})"}}));
  EXPECT_EQ(logic->EditPageIndexToWebPageIndex(2), 2u);
  EXPECT_EQ(logic->WebPageIndexToEditPageIndex(1), 1u);
  // An index past the last id has no counterpart, which is told by the largest uint32_t and not by
  // 0.
  EXPECT_EQ(logic->EditPageIndexToWebPageIndex(3), 0xFFFFFFFFu) << "past the end";
  // The result counts from 1, so id 20 in second place gives 2, and 0 is free to mean that the id
  // is unknown.
  EXPECT_EQ(logic->GetWebKnownPageIndexById(20), 2);
  EXPECT_EQ(logic->GetWebKnownPageIndexById(30), 0);
  // The last four digits of a new id are the count and one. 9998 is the highest count for which
  // that still fits, giving 9999.
  for (uint32_t count : {0u, 6u, 9998u}) EXPECT_EQ(CH5PPTWebPageLogic::GenerateNewPageId(count) % 10000, count + 1);
}

// The exact reply to each page message, in each version.
TEST_F(H5PackageTest, RepliesToPageMessagesInEachVersion) {
  // Replies are compared as text, so spaces and key order matter: success has spaces after its
  // commas, while the refusals are compact with their keys sorted.
  constexpr char kOk[] = R"({"retcode":0, "msg":"success", "result":""})";
  const auto refused = [](const char* msg, int code = 1) {
    return QString(R"({"msg":"%1","result":"","retcode":%2})").arg(msg).arg(code);
  };
  // Five pages, so 1 to 5 are the valid indices for versions 1 and 2.
  const QString ids = R"(window.IDS = {"1":31,"2":32,"3":33,"4":34,"5":35})";
  const auto logicOf = [&](int version) {
    // A package without any files is read as version 0.
    if (version == 0) return Read(Package("v0", {}));
    return Read(
        Package("v" + std::to_string(version),
                {{"ids.js", ids.toStdString()}, {"info.json", R"({"version":)" + std::to_string(version) + "}"}}));
  };
  // A refused message leaves the page at 1, where each logic starts. Some accepted ones do too: a
  // stepIndex of -1 is answered with success but turns no page, and version 2 answers
  // H5PPT_OnSlideChange with success even for broken JSON. Whole numbers may be written as 3.0,
  // but 1.5 and "3" are refused. Version 0 has no ids, so index 4 passes there. Names are matched
  // with their case, and an unknown one is the single refusal with code 2.
  const struct {
    int version;
    const char* name;
    const char* args;
    QString reply;
    uint32_t page;  // The current page afterwards.
  } cases[] = {
      {1, "H5PPT_OnSlideChange", R"({"index":3})", kOk, 3},
      {1, "H5PPT_OnSlideChange", R"({"index":3.0})", kOk, 3},
      {1, "H5PPT_OnSlideChange", R"({"index":-1})", refused("必须指定一个uint类型的index参数!"), 1},
      {1, "H5PPT_OnSlideChange", R"({"index":"3"})", refused("必须指定一个uint类型的index参数!"), 1},
      {1, "H5PPT_OnSlideChange", R"({})", refused("必须指定一个index参数!"), 1},
      {1, "H5PPT_OnSlideChange", R"({"index":0})", refused("new mode, index值必须大于等于1"), 1},
      {1, "H5PPT_OnSlideChange", R"({"index":9})", refused("index超出页码范围"), 1},
      {1, "H5PPT_OnSlideChange", "null", refused("Json解析失败!"), 1},
      {1, "H5PPT_OnSlideChange", "{", refused("Json解析失败!"), 1},
      {2, "H5PPT_OnSlideChange", "{", kOk, 1},
      {0, "H5PPT_OnSlideChange", R"({"index":4})", kOk, 4},
      {1, "H5PPT_OnStepChange", R"({"cur_step":2,"total_step":3})", kOk, 1},
      {1, "H5PPT_OnStepChange", R"({"cur_step":2})", refused("必须指定total_step参数"), 1},
      {1, "H5PPT_OnStepChange", R"({"cur_step":1.5,"total_step":3})", refused("必须指定int类型的cur_step参数"), 1},
      {2, "H5PPT_OnSlideOrStepChange", R"({"cur_slide":2,"total_slide":5,"cur_step":1,"total_step":2})", kOk, 2},
      {2, "H5PPT_OnSlideOrStepChange", R"({"total_slide":5,"cur_step":1,"total_step":2})",
       refused("必须指定cur_slide参数"), 1},
      {2, "H5PPT_OnSlideOrStepChange", R"({"cur_slide":"2"})", refused("必须指定int类型的cur_slide参数"), 1},
      {2, "H5PPT_OnSlideOrStepChange", R"({"cur_slide":0,"total_slide":5,"cur_step":0,"total_step":0})",
       refused("new mode, index值必须大于等于1"), 1},
      {0, "H5PPT_OnSlideOrStepChange", "{", refused("version校验失败"), 1},
      {1, "RUZ_H5PPT_getCurrentSlideIndex", R"({"change_index":4})", kOk, 4},
      {1, "RUZ_H5PPT_getCurrentSlideIndex", R"({})", refused("必须指定change_index参数"), 1},
      {1, "RUZ_H5PPT_getCurrentSlideIndex", R"({"change_index":[]})", refused("必须指定int类型的change_index参数"), 1},
      {2, "RUZ_H5PPT_getCurrentSlideIndex", R"({"change_index":4})", refused("version校验失败"), 1},
      {2, "RUZ_H5PPT_getCurrentSlideAndStepIndex", R"({"slideIndex":5,"stepIndex":0})", kOk, 5},
      {2, "RUZ_H5PPT_getCurrentSlideAndStepIndex", R"({"slideIndex":2,"stepIndex":-1})", kOk, 1},
      {2, "RUZ_H5PPT_getCurrentSlideAndStepIndex", R"({"slideIndex":2})", refused("必须指定stepIndex参数"), 1},
      {1, "RUZ_H5PPT_getCurrentSlideAndStepIndex", R"({"slideIndex":2,"stepIndex":0})", refused("version校验失败"), 1},
      {0, "RUZ_H5PPT_getTotalSlideNumber", R"({"total_page":12})", kOk, 1},
      {0, "RUZ_H5PPT_getTotalSlideNumber", R"({"total_page":0})", refused("total_page超出范围"), 1},
      {0, "RUZ_H5PPT_getTotalSlideNumber", R"({"total_page":10000})", refused("total_page超出范围"), 1},
      {2, "RUZ_H5PPT_getPPTTitle", R"({"title":"第一课"})", kOk, 1},
      {2, "RUZ_H5PPT_getPPTTitle", R"({"title":1})", refused("必须指定string类型的title参数"), 1},
      {2, "RUZ_H5PPT_getAnnotation", R"({"annotation":""})", kOk, 1},
      {2, "RUZ_H5PPT_getAnnotation", R"({})", refused("必须指定annotation参数"), 1},
      {2, "h5ppt_onslidechange", R"({})", refused("no interface", 2), 1},
  };
  for (const auto& c : cases) {
    // A fresh logic for each case keeps the page turned by one message from showing up in the
    // next.
    const auto logic = logicOf(c.version);
    EXPECT_EQ(logic->OnWebKitJSInvoke_Internal(c.name, c.args), c.reply) << c.version << " " << c.name << " " << c.args;
    EXPECT_EQ(logic->CurrentPage(), c.page) << c.version << " " << c.name << " " << c.args;
  }
}

// Notes count only for the package's own pages and only as texts; a later message adds to the earlier ones.
TEST_F(H5PackageTest, KeepsTheNotesOfThePackagesPagesById) {
  const auto logic =
      Read(Package("notes", {{"ids.js", R"(window.IDS = {"1":12,"2":13,"3":14})"}, {"info.json", R"({"version":2})"}}));
  // Only 12 yields a note: 99 is no page of this package, 13 has a number and 14 an array.
  logic->ParseAnnotation(R"( {"12":"第一页","99":"别的课件","13":7,"14":["x"]} )");
  EXPECT_EQ(logic->Annotations(), (std::map<uint32_t, QString>{{12, "第一页"}}));
  // A known page's text is replaced, 14 is added, and null for 13 still adds nothing.
  logic->ParseAnnotation(R"({"12":"改过","13":null,"14":"第三页"})");
  EXPECT_EQ(logic->Annotations(), (std::map<uint32_t, QString>{{12, "改过"}, {14, "第三页"}}));
  // Valid JSON that is no object, such as null or a bare text, is ignored just like broken JSON
  // and must not clear the notes already there.
  for (const char* broken : {"", "[1,2]", "{", "null", R"("text")"}) {
    logic->ParseAnnotation(broken);
    EXPECT_EQ(logic->Annotations().size(), 2u) << broken;
  }
}

TEST_F(H5PackageTest, FollowsThePagesReportsOfSlidesAndSteps) {
  const auto logic =
      Read(Package("flow", {{"ids.js", R"(window.IDS = {"1":41,"2":42,"3":43})"}, {"info.json", R"({"version":2})"}}));
  // Drops what was told while reading, so the counts below cover the messages alone.
  recorder_.pages.clear();
  logic->OnWebKitJSInvoke_Internal("RUZ_H5PPT_getCurrentSlideAndStepIndex", R"({"slideIndex":2,"stepIndex":0})");
  EXPECT_EQ(recorder_.pages.back(), std::pair(2, 3));
  // The same slide with another step tells the step and selects no page.
  logic->OnWebKitJSInvoke_Internal("RUZ_H5PPT_getCurrentSlideAndStepIndex", R"({"slideIndex":2,"stepIndex":1})");
  // The list holds just this one step: the first report turned the page and told no step of its
  // own.
  EXPECT_EQ(recorder_.steps, std::vector<uint32_t>{1});
  EXPECT_EQ(recorder_.pages.size(), 1u);
  // A page not ready to tell asks again soon.
  logic->OnWebKitJSInvoke_Internal("RUZ_H5PPT_getCurrentSlideAndStepIndex", R"({"slideIndex":-1,"stepIndex":0})");
  ASSERT_TRUE(logic->LateQueryTimer());
  // In milliseconds.
  EXPECT_EQ(logic->LateQueryTimer()->interval(), 200);
  // An unchanged combined report still selects the page.
  logic->OnWebKitJSInvoke_Internal("H5PPT_OnSlideOrStepChange",
                                   R"({"cur_slide":2,"total_slide":3,"cur_step":1,"total_step":2})");
  // Slide 2 and step 1 are what the logic already has, so the page is told a second time while the
  // steps stay at one.
  EXPECT_EQ(recorder_.pages.size(), 2u);
  EXPECT_EQ(recorder_.steps.size(), 1u);
  logic->OnWebKitJSInvoke_Internal("RUZ_H5PPT_getPPTTitle", R"({"title":"函数"})");
  EXPECT_EQ(recorder_.titles, std::vector<QString>{"函数"});
}

}  // namespace
