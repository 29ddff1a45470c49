/*
 * Builds windows from designer descriptions and gives controllers to the widgets whose names ask
 * for one. load() runs the toolkit's loader, which comes back into createWidget() for the widgets
 * it makes; there, custom widgets are listed for the current load and controllers for the whole
 * nest of loads. Once a description is built, its custom widgets hear that they are loaded, and
 * after the outermost load the waiting controllers hear that their window exists. A delegate may
 * lead back into load() through the factory, so what belongs to one load is set aside and put back
 * around it.
 */
#include "lite/application/Brisa/ShareDllBase/ui_loader.h"

#include <QCoreApplication>
#include <QLabel>
#include <utility>

#include "lite/application/Brisa/ShareDllBase/ui_controller_mixin.h"
#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/util/core/framework.h"
#include "lite/application/eduwidgets/WidgetUtils/widget_factory.h"
#include "lite/application/eduwidgets/controller/controller_widget.h"
#include "lite/framework/edubase/context/class_factory.h"

namespace {

const QLatin1String kHostPrefix("CT_");
// Ends a description that, directly or not, names itself as a delegate.
constexpr int kMaxLoadDepth = 32;

struct ControllerName {
  QString className;
  QString instance;
};

// Only the first underscore splits: "CT_IChat_Main_2" gives "IChat" and "Main_2", and "CT_IChat"
// gives an empty instance. Text from a space on is dropped before that.
ControllerName SplitHostName(const QString& hostName) {
  QString text = hostName.mid(kHostPrefix.size());
  if (const int space = text.indexOf(' '); space > 0) text.truncate(space);
  const int underscore = text.indexOf('_');
  if (underscore <= 0) return {text, {}};
  return {text.left(underscore), text.mid(underscore + 1)};
}

// The counter is shared by all loaders, so "AutoName" becomes "AutoName0", "AutoName1" and so on
// across windows. Without a parent widget, "ParentName" stays as it is.
QString ResolveInstanceName(const QString& name, const QWidget& host) {
  static unsigned autoIncIndex = 0;
  if (name == "AutoName") return name + QString::number(autoIncIndex++);
  if (name == "ParentName" && host.parentWidget()) return host.parentWidget()->objectName();
  return name;
}

}  // namespace

// Controllers inside the delegate go to the same hook as those around it. The reference is to the
// member that load() replaces, which is why load() copies the hook first.
QWidget* ZuzDelegateFactory::createByUi(QIODevice* description, QWidget* parent) {
  return m_pLoader->load(description, parent, m_pLoader->m_fnControllerCreated);
}

QWidget* ZuzDelegateFactory::createByName(const QString& name, QWidget* parent) {
  if (name == "ZuzWebWidget") return new CZuzCefWidget(parent);
  ZUZ_FAULT();
  return new QLabel("asdasd", parent);
}

// The toolkit's loader loads every designer plug-in of the machine as it is made, a browser among them. All classes
// here come from the toolkit or the widget library, so the plug-in folders are hidden for that moment.
class ZuzUiLoader::HiddenPluginFolders {
 public:
  HiddenPluginFolders() { QCoreApplication::setLibraryPaths({}); }
  ~HiddenPluginFolders() { QCoreApplication::setLibraryPaths(m_folders); }

 private:
  // Filled before the constructor body empties the list, so the destructor can put the folders
  // back.
  const QStringList m_folders = QCoreApplication::libraryPaths();
};

// The temporary lives until the delegated constructor returns, so the folders are hidden exactly
// while the base class is made.
ZuzUiLoader::ZuzUiLoader(CZuzContext* context, QObject* parent) : ZuzUiLoader(context, parent, HiddenPluginFolders()) {}

ZuzUiLoader::ZuzUiLoader(CZuzContext* context, QObject* parent, const HiddenPluginFolders&)
    : QUiLoader(parent), m_pContext(context) {}

ZuzUiLoader::~ZuzUiLoader() = default;

QWidget* ZuzUiLoader::load(QIODevice* device, QWidget* parent, const ControllerHook& hook) {
  ZUZ_REQUIRE(m_nLoadDepth < kMaxLoadDepth, nullptr);
  // A controller may load another window while its own is half built.
  auto outerHook = std::exchange(m_fnControllerCreated, ControllerHook(hook));
  auto outerWidgets = std::exchange(m_customWidgets, {});
  ++m_nLoadDepth;
  const QPointer<QWidget> window = QUiLoader::load(device, parent);
  // Runs before the depth drops and the outer hook returns, so a load started from onLoaded()
  // still counts as nested and uses this hook.
  settingCustomHost();
  --m_nLoadDepth;
  m_customWidgets = std::move(outerWidgets);
  m_fnControllerCreated = std::move(outerHook);

  if (window && m_nLoadDepth == 0) AnnounceWindow();
  return window;
}

QWidget* ZuzUiLoader::createWidget(const QString& className, QWidget* parent, const QString& name) {
  QWidget* w = Huxa::CreateZuzWidgets(className, parent, name);
  if (!w) w = QUiLoader::createWidget(className, parent, name);
  if (!ZUZ_CHECK(w)) return nullptr;
  if (name.startsWith(kHostPrefix) && name.size() > kHostPrefix.size()) HostController(*w, name);
  if (qobject_cast<IZuzCustomUIBase*>(w)) AdoptCustomWidget(*w);
  return w;
}

void ZuzUiLoader::HostController(QWidget& host, const QString& hostName) {
  auto [className, instance] = SplitHostName(hostName);
  QObject* object = BaseLib::DynamicCreateClass::NewInstance(className, &host, nullptr);
  auto* controller = qobject_cast<CCoreControllerBase*>(object);
  if (!controller) {
    delete object;
    return ZUZ_FAULT();
  }
  if (m_fnControllerCreated) m_fnControllerCreated(controller, className, instance);
  // Queued before InitController(), which may load more descriptions, so this controller is told
  // of the window before those that they bring.
  m_pendingControllers.append(controller);
  controller->InitController(m_pContext, className, ResolveInstanceName(instance, host), false);
}

void ZuzUiLoader::AdoptCustomWidget(QWidget& widget) {
  m_customWidgets.append(&widget);
  // Controllers are named by their hosts; the placeholders for them and for web controls are refused.
  if (qobject_cast<ZuzControllerWidget*>(&widget)) return ZUZ_FAULT();
  if (auto* delegate = qobject_cast<ZuzDelegateWidget*>(&widget)) delegate->setDelegateCreator(delegateFactory());
}

void ZuzUiLoader::settingCustomHost() {
  // The list is emptied first, so a callback that adds widgets cannot disturb the loop.
  for (const QPointer<QWidget>& widget : std::exchange(m_customWidgets, {})) {
    auto* base = qobject_cast<IZuzCustomUIBase*>(widget.data());
    if (!ZUZ_CHECK_POINTER(base)) continue;
    base->onLoaded({});
    if (!ZUZ_CHECK(Zuz::Core::GetApplicationHost())) continue;
    Zuz::Core::GetApplicationHost()->OnZuzWidgetCreate(widget, BaseLib::ICoreApplicationHost::EWT_Normal);
  }
}

void ZuzUiLoader::AnnounceWindow() {
  for (const QPointer<CCoreControllerBase>& pending : std::exchange(m_pendingControllers, {})) {
    if (!pending) continue;
    auto* pController = dynamic_cast<__CUIControllerBaseImpl__*>(pending.data());
    if (ZUZ_CHECK(pController)) pController->OnHostFrameCreatedButChildFrameMaybeNotCreated();
  }
}
