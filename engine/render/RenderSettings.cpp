/*
 * Keeps one process-wide fog flag, off at first, which the three methods share through Fog().
 */
#include "engine/render/RenderSettings.h"

namespace Kiva {
namespace {
bool& Fog() {
    static bool fog = false;
    return fog;
}
}  // namespace

bool RenderSettings::fog() { return Fog(); }
void RenderSettings::SetFog(bool on) { Fog() = on; }
void RenderSettings::Reset() { Fog() = false; }

}  // namespace Kiva
