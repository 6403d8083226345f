// Must not compile: core sits below the scene model.
#include "engine/scene/SceneObject.h"
