#pragma once
// Completion callbacks of the game's asset loads (AssetLoaderUtil).
// `path` is the caller's game path (for scenes: the resolved scene key);
// `succ` is true only when the load succeeded with a result.
#include <any>
#include <functional>
#include <string>

namespace Game::Framework {

namespace detail {
template <class... W>
struct ParArgument {
    using type = std::any;
};
template <class W>
struct ParArgument<W> {
    using type = W;
};
}  // namespace detail

template <class T>
using OnAssetLoaded = std::function<void(T* obj, bool succ, const std::string& path)>;

template <class T>
using OnAssetLoadedWithAssetID = std::function<void(T* obj, bool succ, const std::string& path, int id)>;

// OnAssetLoadedPar<T>: the extra argument is any object; OnAssetLoadedPar<T, W>: a W.
template <class T, class... W>
using OnAssetLoadedPar = std::function<void(T* obj, bool succ, const std::string& path, typename detail::ParArgument<W...>::type par)>;

using OnSceneLoaded = std::function<void(bool succ, const std::string& path)>;

}  // namespace Game::Framework
