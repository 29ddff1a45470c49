// The first page window from its creation to its first show, against the toolkit's loader showing the same
// description without the library's controllers, widgets and styles. The window's own target is 800 ms.

#include <QBuffer>
#include <QFile>
#include <QUiLoader>

#include "lite/application/Brisa/interfaces/first_page.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "tests/support/bench/ratio.h"
#include "tests/support/home.h"
#include "tests/support/qt/application.h"

namespace {

// A logged-out client under the library's host, as the launcher starts it.
struct LoggedOutClient : KestrelTest {
  LoggedOutClient() : KestrelTest(0) {}
  void TestBody() override {}
  using KestrelTest::Load;
};

// The toolkit's loader, with a plain widget for each class of the library's own.
class PlainLoader : public QUiLoader {
 public:
  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
    if (availableWidgets().contains(className)) return QUiLoader::createWidget(className, parent, name);
    auto* widget = new QWidget(parent);
    widget->setObjectName(name);
    return widget;
  }
};

void ShowAndEnd(QWidget* window) {
  window->show();
  window->deleteLater();
  test_support::ProcessEvents();
}

void MeasureFirstPage(benchmark::State& state) {
  LoggedOutClient client;
  QFile description(IUIFirstPageWndController::xtml);
  if (!description.open(QIODevice::ReadOnly)) return state.SkipWithError("no description");
  const QByteArray text = description.readAll();
  test_support::CompareWithPeer(
      state, 1, [] { ShowAndEnd(&LoggedOutClient::Load(IUIFirstPageWndController::xtml)); },
      [&text] {
        PlainLoader loader;
        QBuffer buffer;
        buffer.setData(text);
        ShowAndEnd(loader.load(&buffer));
      });
}

}  // namespace

void FirstPageWindow(benchmark::State& state) {
  // The client and its local service keep their files there, not in the working folder.
  const test_support::ScopedProgramHome home;
  MeasureFirstPage(state);
  test_support::EndQt();
}

BENCHMARK(FirstPageWindow)->Unit(benchmark::kMillisecond)->Iterations(20);
