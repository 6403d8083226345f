/*
 * Turns game paths into catalogue keys and starts scene loads. ParsePath and ParseResourcePath
 * serve the header's load templates, with UseResourceLoad choosing between them. LoadScenePromise
 * wraps LoadSceneAsync, which hands a full key to AAS or runs ResourceSceneRoutine on the
 * singleton instance.
 */
#include "framework/assets/AssetLoaderUtil.h"

#include "engine/os/Time.h"
#include "framework/base/ADebug.h"

namespace Game::Framework {
namespace {

constexpr std::string_view kLocalFolder = "ABAsset";
constexpr std::string_view kRemoteFolder = "ABAssetRemote";
constexpr const char* kLoadSceneError = "LoadSceneAsync Error";

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text: "ABAssetRemote" contains "ABAsset", so searching
    // again from the same spot would never end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

void AssetLoaderUtil::LogE(std::string_view tag, std::string_view message) { ::ADebug::LogE(tag, message); }

std::string AssetLoaderUtil::ParsePath(std::string_view path, bool isRemote) {
    if (path.find('.') == std::string_view::npos) {
        LogE("ParsePath", "No file suffix");
        return std::string();
    }
    // A path that already names the asset folder only gains "Assets/", so locally
    // "ABAsset/UI/A.png" and "UI/A.png" both give "Assets/ABAsset/UI/A.png".
    if (path.starts_with(kLocalFolder)) {
        std::string key = "Assets/";
        key += path;
        // Every "ABAsset" of the key is replaced on remote loads, folder names included.
        return isRemote ? ReplaceAll(std::move(key), kLocalFolder, kRemoteFolder) : key;
    }
    std::string key = isRemote ? kRemoteRoot : kLocalRoot;
    key += path;
    return key;
}

std::string AssetLoaderUtil::ParseResourcePath(std::string_view path) {
    if (path.find('.') == std::string_view::npos) {
        LogE("ParsePath", "No file suffix");
        return std::string();
    }
    std::string name;
    if (!path.starts_with(kLocalFolder)) name = "ABAsset/";
    name += path;
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    // The last dot is cut only when it follows the last slash: "UI/A.png" becomes "ABAsset/UI/A",
    // while "UI.v2/A" keeps its folder name whole.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.erase(dot);
    return name;
}

void AssetLoaderUtil::ReleaseAsset(int id) {
    if (UseResourceLoad) return;
    Zu::Vantor::AASystem::AAS::ReleaseHandle(id);
}

void AssetLoaderUtil::LoadSceneAsync(std::string_view path, OnSceneLoaded cb, bool additive) {
    if (UseResourceLoad) {
        // The routine receives its own string because it suspends while loading and can outlive
        // the caller's view.
        Instance()->StartRoutine(Instance()->ResourceSceneRoutine(std::string(path), std::move(cb), additive));
        return;
    }
    std::string key = kSceneFolder;
    key += path;
    key += kSceneExtension;
    // The key is copied, not moved, into the callback because the load calls below still need it.
    // Success takes both a usable handle and a valid scene.
    auto done = [cb = std::move(cb), key](int handle, Kiva::SceneInstance scene) {
        if (cb) cb(handle != Zu::Vantor::AASystem::AAS::InvalidHandle && scene.scene.IsValid(), key);
    };
    using Zu::Vantor::AASystem::AAS;
    if (additive)
        AAS::LoadAdditiveSceneAsync(key, std::move(done), true);
    else
        AAS::LoadSingleSceneAsync(key, std::move(done), true);
}

// The callback gets the path as it was passed in, with no scene folder or extension added.
Kiva::Routine AssetLoaderUtil::ResourceSceneRoutine(std::string path, OnSceneLoaded cb, bool additive) {
    auto load = Kiva::SceneManager::LoadSceneAsync(path, additive ? Kiva::LoadSceneMode::Additive : Kiva::LoadSceneMode::Single);
    co_await load;
    if (cb) cb(true, path);
}

Kiva::Promise<void> AssetLoaderUtil::LoadScenePromise(std::string_view path, bool additive) {
    Kiva::Promise<void> promise;
    // The success flag of the scene callback alone settles the promise; the resolved key is not
    // passed on.
    LoadSceneAsync(
        path,
        [promise](bool succ, const std::string& /*key*/) {
            if (succ)
                promise.Resolve();
            else
                promise.Reject(kLoadSceneError);
        },
        additive);
    return promise;
}

}  // namespace Game::Framework
