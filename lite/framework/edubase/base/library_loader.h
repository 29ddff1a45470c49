#pragma once

#include <QString>

class QLibrary;

namespace BaseLib::Base {

// Loads a library by its path or its bare name ("Rivu", "libRivu.so"), for which the bundle's Frameworks/ comes first.
bool LoadDLL(QLibrary& lib, const QString& strDLLName, const QString& componentFolder = {});

}  // namespace BaseLib::Base
