#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "lite/application/Brisa/tests/window_fixture/window_test.h"
#include "lite/application/Brisa/util/UIDebug/command_names.h"
#include "lite/application/Brisa/util/UIDebug/error_collector_dialog.h"
#include "lite/application/Brisa/util/UIDebug/spy_tool_window.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/ui/client_info.h"
#include "lite/framework/edubase/edudebug/environment.h"
#include "tests/support/qt/application.h"

namespace {

using test_support::WaitFor;

TEST(CommandNames, TranslateBetweenTheGenerationsAndKnowWhatD12Refuses) {
  using namespace Zuz::Tools;
  const struct {
    bool (*translate)(const std::string&, std::string&);
    const char* from;
    const char* to;  // Null: not in the table.
  } cases[] = {
      {GetD12CSRequestCmdFromZuz, "0x6ff_0x510", "0x6ff_0x529"},
      {GetZuzCSRequestCmdFromD12, "0x6ff_0x529", "0x6ff_0x510"},
      {GetD12CSRequestCmdFromZuz, "0x3a4", "0x414"},
      {GetD12SCPushCmdFromZuz, "0x210_0x6c", "0x210_0x6c"},
      {GetZuzSCPushCmdFromD12, "0x210_0x4", "0x210_0x4"},
      {GetZuzSCPushCmdFromD12, "0x210_0xbb", "0x210_0x52"},
      {GetD12SCPushCmdFromZuz, "0x210_0x4d", "0x210_0xb7"},
      {GetD12CSRequestCmdFromZuz, "0x414", nullptr},
      {GetD12CSRequestCmdFromZuz, "0X6FF_0X510", nullptr},
      {GetZuzSCPushCmdFromD12, "", nullptr},
  };
  for (const auto& [translate, from, to] : cases) {
    std::string result = "untouched";
    EXPECT_EQ(translate(from, result), to != nullptr) << from;
    EXPECT_EQ(result, to ? to : "untouched") << from;
  }
  EXPECT_TRUE(IsCSRequestInvalidForD12("0x3be"));
  EXPECT_FALSE(IsCSRequestInvalidForD12("0x3a4"));
  EXPECT_FALSE(IsSCPushInvalidForD12("0x210_0x52"));
}

// The collector made at start-up, on a developer's machine.
class ErrorCollector : public WindowTest {
 protected:
  void SetUp() override {
    const QString marker = BaseLib::Debug::DeveloperMarkerPath();
    QDir().mkpath(QFileInfo(marker).path());
    QFile(marker).open(QIODevice::WriteOnly);
    ASSERT_TRUE(BaseLib::Debug::IsDebugKeyExist_WithCache());
    WindowTest::SetUp();
    // As the client's start-up makes it.
    if (!ZuzErrorCollectorDialog::Instance()) new ZuzErrorCollectorDialog(nullptr);
    collector_ = ZuzErrorCollectorDialog::Instance();
    ASSERT_TRUE(collector_);
    // What the application traces reaches the collector, as the start-up's sink hands it on.
    earlier_ = BaseLib::Debug::detail::ExchangeErrorCollector(
        [this](ZUZ_LOG_TYPE type, const QString& text) { collector_->addMessage(type, text); });
  }
  void TearDown() override {
    BaseLib::Debug::detail::ExchangeErrorCollector(earlier_);
    if (collector_) collector_->hide();
    WindowTest::TearDown();
  }

  // The rows now in the table: type text and detail.
  QStringList Rows() const {
    auto* table = collector_->findChild<QTableView*>();
    QStringList rows;
    if (!table) return rows;
    for (int row = 0; row < table->model()->rowCount(); ++row)
      rows << table->model()->index(row, 2).data().toString() + " " + table->model()->index(row, 3).data().toString();
    return rows;
  }
  template <class T>
  T* Control(const QString& text) const {
    for (T* each : collector_->findChildren<T*>())
      if (each->text() == text || each->objectName() == text) return each;
    return nullptr;
  }

  QPointer<ZuzErrorCollectorDialog> collector_;
  BaseLib::Debug::ErrorCollector earlier_;
};

TEST_F(ErrorCollector, ListsQtWarningsAndTracesByKindAndFilter) {
  qDebug("a debug line nobody lists");
  qWarning("a Qt warning for the collector");
  collector_->addMessage(ZUZ_LOG_PROTO, "reply int32_result: 5 of a command");
  collector_->addMessage(ZUZ_LOG_PROTO, "reply int32_result: 0 of a command");
  collector_->addMessage(ZUZ_LOG_ERROR, "<b>AN ERROR</b> in upper case");
  collector_->addMessage(ZUZ_LOG_REPORT, "a report");

  Zuz::Core::ShowErrorCollectorWnd();
  ASSERT_TRUE(WaitFor([&] { return collector_->isVisible() && !Rows().isEmpty(); }));
  const QStringList shown = Rows();
  EXPECT_TRUE(shown.filter("QT: a Qt warning for the collector").size() == 1 &&
              shown.filter("QT: a Qt warning").front().startsWith("警告 "))
      << shown.join("\n").toStdString();
  EXPECT_TRUE(shown.filter("debug line").isEmpty());
  EXPECT_TRUE(shown.contains("警告 reply int32_result: 5 of a command"));
  EXPECT_TRUE(shown.filter("int32_result: 0").isEmpty()) << "protocol is not ticked at first";
  EXPECT_TRUE(shown.contains("错误 <b>AN ERROR</b> in upper case"));
  EXPECT_TRUE(shown.filter("a report").isEmpty());
  Screenshot("error-collector", collector_->frameGeometry());
  EXPECT_EQ(ClippedTexts(*collector_), QStringList());

  // Case is ignored without the pattern box; with it the pattern is anchored where it says.
  Control<QLineEdit>("")->setText("an error");
  ASSERT_TRUE(WaitFor([&] { return Rows() == QStringList{"错误 <b>AN ERROR</b> in upper case"}; }));
  Control<QCheckBox>("RegexpsMatchCheckBox")->click();
  Control<QLineEdit>("")->setText("^QT: a Qt");
  ASSERT_TRUE(WaitFor([&] { return Rows().size() == 1 && Rows().front().contains("a Qt warning"); }));
  Control<QLineEdit>("")->setText("(");
  ASSERT_TRUE(WaitFor([&] { return Rows().isEmpty(); }));

  Control<QLineEdit>("")->clear();
  Control<QCheckBox>("全选")->click();
  ASSERT_TRUE(WaitFor([&] { return Rows().size() >= 5; }));
  EXPECT_TRUE(Rows().contains("协议 reply int32_result: 0 of a command"));
  Control<QPushButton>("清空界面")->click();
  EXPECT_TRUE(Rows().isEmpty());
  collector_->addMessage(ZUZ_LOG_INFO, "after the clear");
  ASSERT_TRUE(WaitFor([&] { return Rows() == QStringList{"信息 after the clear"}; }));
}

// Counts the presses that reach a widget.
class PressCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    presses += event->type() == QEvent::MouseButtonPress;
    return false;
  }
  int presses = 0;
};

class SpyTool : public WindowTest {
 protected:
  static ZuzSpytoolWindow* Spy() {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* spy = qobject_cast<ZuzSpytoolWindow*>(window)) return spy;
    return nullptr;
  }
  static QTableWidgetItem* Value(QTableWidget& table, const QString& name) {
    for (int row = 0; row < table.rowCount(); ++row)
      if (table.item(row, 0) && table.item(row, 0)->text() == name) return table.item(row, 1);
    return nullptr;
  }
};

TEST_F(SpyTool, APickedLabelIsListedAndEditedLive) {
  auto* window = new QWidget;
  window->setObjectName("LiveWindow");
  window->setGeometry(300, 200, 400, 200);
  auto* label = new QLabel("before", window);
  label->setObjectName("liveLabel");
  label->setGeometry(50, 50, 200, 40);
  PressCounter counter;
  label->installEventFilter(&counter);
  ASSERT_TRUE(ShowAndWait(*window));

  Zuz::UIUtil::ShowZuzSpyWnd();
  ASSERT_TRUE(WaitFor([] { return Spy() && Spy()->IsStarted(); }));
  const QPoint centre = label->mapToGlobal(label->rect().center());
  display_.MovePointer(centre.x() + 5, centre.y());
  display_.Click(centre.x(), centre.y());
  ZuzSpytoolWindow* spy = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        spy = Spy();
        auto* tree = spy ? spy->findChild<QTreeWidget*>() : nullptr;
        return spy && spy->isVisible() && !spy->IsStarted() && tree && tree->currentItem() &&
               tree->currentItem()->text(0).startsWith("[QLabel] liveLabel");
      },
      std::chrono::seconds(10)))
      << (spy ? spy->isVisible() : -1) << " started " << (spy ? spy->IsStarted() : -1) << " "
      << (spy && spy->findChild<QTreeWidget*>()->currentItem()
              ? spy->findChild<QTreeWidget*>()->currentItem()->text(0).toStdString()
              : std::string("no current"))
      << " presses " << counter.presses;
  EXPECT_EQ(counter.presses, 0) << "the pick does not reach the widget";
  EXPECT_GE(spy->width(), 1200);

  auto* table = spy->findChild<QTableWidget*>();
  ASSERT_TRUE(table);
  ASSERT_TRUE(Value(*table, "Text"));
  EXPECT_EQ(Value(*table, "Text")->text(), "before");
  EXPECT_EQ(Value(*table, "Layout")->text(), "null");
  Value(*table, "Text")->setText("after");
  EXPECT_EQ(label->text(), "after");
  Value(*table, "Visible")->setText("True");
  EXPECT_TRUE(label->isVisible()) << "only true or false is taken";
  Value(*table, "Visible")->setText("false");
  EXPECT_FALSE(label->isVisible());
  Value(*table, "ClassName")->setText("QWidget");
  EXPECT_STREQ(label->metaObject()->className(), "QLabel");
  ASSERT_EQ(AwaitWindow<ZuzSpytoolWindow>(), spy);
  Screenshot("spy-tool", spy->frameGeometry());
  EXPECT_EQ(ClippedTexts(*spy), QStringList());

  // The picked window's tree marks windows and hidden widgets.
  auto* tree = spy->findChild<QTreeWidget*>();
  EXPECT_TRUE(tree->topLevelItem(0)->text(0).contains(" [WinType] [TopLevel] "));
  spy->close();
  delete window;
}

}  // namespace
