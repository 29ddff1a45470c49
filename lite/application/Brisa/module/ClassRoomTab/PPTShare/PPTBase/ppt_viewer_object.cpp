/*
 * Building this object runs ZUZ_FAULT after the base takes the parent.
 */
#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/ppt_viewer_object.h"

#include "lite/framework/edubase/edudebug/check.h"

CPPTViewerObject::CPPTViewerObject(QObject* parent) : IPPTComObject(parent) { ZUZ_FAULT(); }
