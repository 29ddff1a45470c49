#pragma once

class CZuzContext;

// The core controllers that this library adds to a new context, after those of the shared library.
namespace Zuz::Roster {

void AddGlobalControllers(CZuzContext* context);
void AddClassRoomControllers(CZuzContext* context);

}  // namespace Zuz::Roster
