// The client with the lite edition's flag set.

#include <QLibrary>

#include "lite/application/Brisa/util/setup/app_entry.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/DllMain/application_host.h"
#include "platform/system/folders.h"

int main(int argc, char** argv) {
  // The browser starts its helpers from this program.
  if (std::any_of(argv, argv + argc, [](std::string_view argument) { return argument.starts_with("--type="); })) {
    const QString container = QString::fromStdString(platform::system::BundleFolder() / "Frameworks/libCobalt.so");
    return reinterpret_cast<int (*)(int, char**)>(QLibrary::resolve(container, "RunWebHelper"))(argc, argv);
  }
  return AppMainEntry(GetCoreApplication(), AppZuz, /*lite=*/true, argc, argv, ZUZ_PLATFORM_DEFAULT);
}
