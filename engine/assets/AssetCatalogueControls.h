#pragma once
// Controls of the asset catalogue that only tests use: they make loads slow
// or failing on purpose. Production code never includes this header. The
// catalogue forgets both settings at Engine::Shutdown.
// Main thread only.
#include <string>

namespace Kiva::Testing {

class AssetCatalogueControls {
public:
    // Completions wait `frames` more frames than usual (0: the normal timing).
    static void SetCompletionDelayFrames(int frames);
    // A load of `key` fails as if its file were unreadable (or stops failing).
    static void SetFailingKey(std::string key, bool fail = true);
};

}  // namespace Kiva::Testing
