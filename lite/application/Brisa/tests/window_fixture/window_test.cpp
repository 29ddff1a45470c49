/*
 * Starts the client once for the test process and gives each test its own data directories,
 * helpers to open windows and ways to operate them. SetUp starts the client only while no
 * application host is known; TearDown removes leftover windows first and then the contexts they
 * may refer to. Input is sent through the display, so it takes the same way as that of a user, and
 * the helpers wait for its effect because it arrives asynchronously.
 */
#include "lite/application/Brisa/tests/window_fixture/window_test.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QTextDocument>

#include "lite/application/Brisa/tests/core/small_host.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/framework.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/support/home.h"

using test_support::WaitFor;

namespace {

// Longer than the pause between two steps of a slide.
constexpr int kRestMs = 150;

template <class Controller>
void RegisterIfAbsent(const char* interfaceName) {
  // Asking for an instance is the test for a registration; the probe is deleted on return.
  const std::unique_ptr<QObject> known(BaseLib::DynamicCreateClass::NewInstance(interfaceName, nullptr, nullptr));
  if (!known) SmallHost::Register<Controller>(interfaceName);
}

void StartClient(BaseLib::ICoreApplicationHost* host) {
  // Tests close their windows one by one, and the application has to outlive the last of them.
  QApplication::setQuitOnLastWindowClosed(false);
  QFile look(":/res/qss/common_widgets.qss");
  if (look.open(QIODevice::ReadOnly)) qApp->setStyleSheet(look.readAll());

  // Application-wide events need a global controller, and downloads a login.
  RegisterIfAbsent<CCoreControllerBase>("IJorumCoreController");
  RegisterIfAbsent<SmallHost::User>("ILoginCoreController");
  Zuz::Core::FrameworkPrivite::OnAppStart(AppZuzSecondary, host, 0, nullptr);
}

// Counts the events of one type that reach the application's native windows.
class EventCounter : public QObject {
 public:
  explicit EventCounter(QEvent::Type type) : type_(type) { qApp->installEventFilter(this); }
  bool Await() const {
    return WaitFor([this] { return count_ > 0; });
  }

 private:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only a QWindow answers isWindowType with true. The same input is passed on to widgets as
    // further events, which are left out here.
    count_ += watched->isWindowType() && event->type() == type_;
    return false;
  }

  const QEvent::Type type_;
  int count_ = 0;
};

}  // namespace

void WindowTest::SetUp() {
  const QString home = QString::fromStdString(test_support::Home());
  BaseLib::Base::SetShareAppDataDir(home + "/shared/");
  BaseLib::Base::SetMyAppDataDir(home + "/mine/");
  if (!Zuz::Core::GetApplicationHost()) StartClient(&host_);
  ASSERT_TRUE(Global());
}

void WindowTest::TearDown() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    const bool ownerless = window->isVisible() || window->objectName().startsWith("CT_");
    // Deletion is deferred because deleting a window at once could also destroy others that the
    // loop has yet to visit.
    if (ownerless && !window->parent()) window->deleteLater();
  }
  test_support::ProcessEvents();
  ZuzContextMgr* contexts = ZuzContextMgr::Instance();
  for (const auto& [id, context] : contexts->getAllContext()) contexts->UnRegContext(id);
  contexts->UnRegContext(CZuzContext::kGlobalID);
}

CZuzContext* WindowTest::OpenClassRoom(unsigned termId, CZuzContext::ContextType type) {
  auto* context = new CZuzContext(Global(), termId, type);
  ZuzContextMgr::Instance()->RegContext(termId, context);
  return context;
}

QWidget* WindowTest::Load(const QString& description, CZuzContext* context) {
  QWidget* window = nullptr;
  // The pointer stays null if no window is made from the description, and the caller gets that
  // null.
  Zuz::Core::CreateGFObjectInContext(context->GetContextID(), description, &window);
  return window;
}

QWidget* WindowTest::AwaitWindow(const QMetaObject& type) {
  QWidget* found = nullptr;
  QRect place;
  QElapsedTimer atRest;
  const bool arrived = WaitFor([&] {
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto window =
        std::ranges::find_if(windows, [&](QWidget* each) { return each->isVisible() && type.cast(each); });
    if (window == windows.end() || !BaseLib::PlatformUtil::IsWindowVisiable({(*window)->internalWinId()})) return false;
    found = *window;
    // The clock restarts whenever the place on screen differs from that of the last try. A window
    // that slides until 400 ms is thus accepted only after 550 ms. The last condition also demands
    // that Qt's geometry agrees with the screen, since clicks are aimed by Qt's coordinates.
    if (std::exchange(place, OnScreen(*found)) != place || !atRest.isValid()) atRest.start();
    return atRest.hasExpired(kRestMs) && found->windowOpacity() == 1 && found->geometry() == place;
  });
  // After a timeout found may still point to a window that did not come to rest, so it is not
  // returned.
  return arrived ? found : nullptr;
}

QAbstractButton* WindowTest::ButtonOf(const QWidget& window, const QString& textOrName) {
  for (auto* button : window.findChildren<QAbstractButton*>()) {
    // Hidden buttons are passed over, so a match is one that can be clicked; the first one wins.
    if (button->isVisible() && (button->text() == textOrName || button->objectName() == textOrName)) return button;
  }
  return nullptr;
}

void WindowTest::Click(const QWidget& widget) const {
  // The click goes to a point of the screen, so a window lying above the widget would receive it.
  const QPoint centre = widget.mapToGlobal(widget.rect().center());
  display_.Click(centre.x(), centre.y());
}

void WindowTest::Drag(QPoint from, QPoint to) const {
  // The counter is in place before the input is sent, so the event cannot slip by. Each step waits
  // for its event before the next follows. A failed wait does not end the drag, so the button is
  // still released.
  const auto deliver = [](QEvent::Type type, const std::function<void()>& input) {
    const EventCounter counter(type);
    input();
    EXPECT_TRUE(counter.Await());
  };
  display_.MovePointer(from.x(), from.y());
  deliver(QEvent::MouseButtonPress, [&] { display_.Press(); });
  deliver(QEvent::MouseMove, [&] { display_.MovePointer(to.x(), to.y()); });
  deliver(QEvent::MouseButtonRelease, [&] { display_.Release(); });
}

void WindowTest::Screenshot(const QString& name, QRect part) const {
  const QString folder = qEnvironmentVariable("SCREENSHOTS");
  if (folder.isEmpty()) return;
  test_support::ProcessEvents();
  // An empty part copies the whole screen.
  QApplication::primaryScreen()->grabWindow(0).copy(part).save(folder + "/" + name + ".png");
}

QStringList WindowTest::ClippedTexts(const QWidget& window) {
  QStringList clipped;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    if (!label->isVisible() || label->wordWrap() || label->text().isEmpty()) continue;
    // Rich text is measured as the label lays it out.
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    // The size hint of rich text includes the label's margins, unlike the plain text's advance.
    // The margins are therefore added back to the room on that side of the comparison.
    const int needed = rich ? label->sizeHint().width() : label->fontMetrics().horizontalAdvance(label->text());
    if (needed >
        label->contentsRect().width() + (rich ? label->contentsMargins().left() + label->contentsMargins().right() : 0))
      clipped << label->text();
  }
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (!button->isVisible() || button->text().isEmpty()) continue;
    // A check box gives part of its width to its indicator.
    const int room =
        button->contentsRect().width() - (qobject_cast<const QCheckBox*>(button) ? button->iconSize().width() + 8 : 0);
    // A check box with 100 pixels of contents and an icon of 16 has 100 - (16 + 8) = 76 left for
    // its text. Text that fills the room exactly still fits.
    if (button->fontMetrics().horizontalAdvance(button->text()) > room) clipped << button->text();
  }
  return clipped;
}
