/*
 * Wraps a raw handler in a shared pointer that deletes it.
 */
#include "lite/framework/edubase/context/event_handler.h"

ZuzEventHandlerPtr AdoptEventHandler(ZuzEventHandlerBase* handler) { return ZuzEventHandlerPtr(handler); }
