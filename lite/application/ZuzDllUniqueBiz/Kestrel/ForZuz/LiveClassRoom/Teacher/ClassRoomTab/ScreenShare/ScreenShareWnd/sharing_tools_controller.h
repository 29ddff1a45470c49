#pragma once

// Binds the screen share's tools into the classroom of that context; the toolbar and the screen tab find them there.
void CreateSharingToolsController(unsigned contextId);
