/*
 * Finds what lies under a screen point by collecting the hits of each enabled raycaster into one
 * list, sorting them nearest first across canvases and returning the object names.
 */
#include "tests/engine/ui/UiFixture.h"

#include <algorithm>

#include "engine/ui/RaycastResult.h"

namespace Tavo::Testing {

std::vector<std::string> UiFixture::HitNames(Kiva::Vector2 screenPoint) {
    std::vector<Kiva::RaycastResult> hits;
    for (Kiva::GraphicRaycaster* r : Kiva::GraphicRaycaster::allEnabled()) r->Raycast(screenPoint, hits);
    std::sort(hits.begin(), hits.end(), Kiva::RaycastNearerFirst);
    std::vector<std::string> names;
    for (const auto& h : hits) names.push_back(h.gameObject->Name());
    return names;
}

}  // namespace Tavo::Testing
