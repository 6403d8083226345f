// Must not compile: another module's internal header.
#include "engine/scene/internal/World.h"
