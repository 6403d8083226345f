// Must compile: the control case, a module including what it depends on.
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
int LayeringProbeAllowed() { return 0; }
