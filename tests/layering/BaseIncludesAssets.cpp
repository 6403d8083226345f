// Must not compile: the base library sits below the asset system.
#include "framework/assets/AAS.h"
