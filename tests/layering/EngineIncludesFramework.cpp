// Must not compile: the engine sits below the framework.
#include "framework/base/Singleton.h"
