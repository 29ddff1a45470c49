#include "lite/framework/Cobalt/container/cobalt.h"

#include "lite/framework/Cobalt/container/zuz_web_app.h"
#include "platform/browser/engine.h"

namespace {

constexpr std::string_view kProcessType = "type";
constexpr std::string_view kRendererProcess = "renderer";

// The last value given for the switch, as the engine reads a command line.
std::optional<std::string_view> SwitchValue(std::span<char*> arguments, std::string_view name) {
  std::optional<std::string_view> value;
  for (std::string_view argument : arguments) {
    if (argument == "--") break;
    if (!argument.starts_with('-')) continue;
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    if (argument.substr(0, argument.find('=')) != name) continue;
    value = argument.substr(std::min(argument.size(), name.size() + 1));
  }
  return value;
}

}  // namespace

Cobalt* Cobalt::Instance() {
  static Cobalt container;
  return &container;
}

ProcessType Cobalt::GetProcessType(const InitArgs& args) {
  const auto type = SwitchValue({args.argv, static_cast<size_t>(args.argc)}, kProcessType);
  if (!type) return BrowserProcess;
  return type == kRendererProcess ? RendererProcess : OtherProcess;
}

int Cobalt::Init(const InitArgs& args) {
  if (GetProcessType(args) != BrowserProcess) return platform::browser::RunHelperProcess(args.argv);
  m_pApp = ZuzWebApp::Instance();
  IZuzWebApp::InitParam param = args.pInitParam ? *args.pInitParam : IZuzWebApp::InitParam();
  return ZuzWebApp::Instance()->Init(std::move(param));
}

void Cobalt::Uninit() { ZuzWebApp::Instance()->UnInit(); }

bool Cobalt::QueryApp(IApp** app) const {
  if (m_pApp) *app = m_pApp;
  return m_pApp != nullptr;
}

IZuzWebApp* CreateZuzWebApp() { return ZuzWebApp::Instance(); }

int RunWebHelper(int argc, char** argv) {
  const IZuzWebApp::InitParam param{.bEnableGpu = true, .nArgc = argc, .ppArgv = argv};
  return Cobalt().Init({argc, argv, &param});
}
