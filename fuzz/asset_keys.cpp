// Asset keys and game paths: the key rules of the catalogue, the game's path
// rules and the agent's extension rule, on any text. A key the catalogue
// calls safe never reaches outside the content folder.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/assets/AssetCatalogue.h"
#include "framework/assets/AssetLoaderUtil.h"
#include "framework/assets/LoadAASAsyncAgent.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Tavo::Fuzz::SetUpProcess();
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (Kiva::AssetCatalogue::IsSafeKey(text)) {
        // The rules promise: relative, no "..", no backslash, no drive.
        if (text.front() == '/' || text.find('\\') != std::string_view::npos || text == ".." || text.starts_with("../") ||
            text.ends_with("/..") || text.find("/../") != std::string_view::npos)
            std::abort();
    }
    (void)Kiva::AssetCatalogue::Exists(text);
    for (bool remote : {false, true}) {
        const std::string key = Game::Framework::AssetLoaderUtil::ParsePath(text, remote);
        if (!key.empty()) (void)Kiva::AssetCatalogue::Exists(key);
    }
    const std::string withExtension = Zu::Vantor::LoadAASAsyncAgent::WithTemplateExtension(text);
    (void)Game::Framework::AssetLoaderUtil::ParsePath(withExtension, false);
    return 0;
}
