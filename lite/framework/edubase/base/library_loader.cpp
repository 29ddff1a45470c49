/*
 * Loads a shared library into the caller's QLibrary. A bare name is first turned into a full path
 * in the Frameworks directory next to the executable's own, if such a file exists there.
 */
#include "lite/framework/edubase/base/library_loader.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "lite/framework/edubase/edudebug/debug.h"

namespace BaseLib::Base {
namespace {

// The toolkit's loader does not see the program's run path.
QString Locate(const QString& name) {
  if (name.contains('/')) return name;
  const QDir frameworks(QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath() + "/../Frameworks");
  // For "Rivu" this tries Rivu, Rivu.so and libRivu.so in turn; isFile passes over a directory of
  // that name.
  for (const QString& file : {name, name + ".so", "lib" + name + ".so"}) {
    if (const QFileInfo candidate(frameworks, file); candidate.isFile()) return candidate.canonicalFilePath();
  }
  // Without a match, the bare name is left to QLibrary's own search.
  return name;
}

}  // namespace

bool LoadDLL(QLibrary& lib, const QString& strDLLName, const QString& /*componentFolder*/) {
  ZUZ_REQUIRE(!strDLLName.isEmpty(), false);
  lib.setFileName(Locate(strDLLName));
  if (!ZUZ_CHECK(lib.load())) ZUZ_LOG("core", "{}", lib.errorString());
  return lib.isLoaded();
}

}  // namespace BaseLib::Base
