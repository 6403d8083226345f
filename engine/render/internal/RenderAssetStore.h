#pragma once
// Private to the render data model: the owner of render assets made at run
// time (materials, sprites, render textures). A destroyed asset only reads as
// missing at first (its handles compare null); the store frees the memory on
// a later sweep, which runs while new assets are adopted. Main thread only.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace Kiva {

template <class T>
class RenderAssetStore {
public:
    // Takes ownership; returns the raw pointer, valid until the asset is
    // destroyed and swept.
    static T* Adopt(std::unique_ptr<T> asset) {
        State& s = S();
        if (s.items.size() >= s.sweepAt) Sweep();
        T* raw = asset.get();
        s.items.push_back(std::move(asset));
        return raw;
    }

    // Frees every destroyed asset. Sweeping when the list has doubled since
    // the last sweep keeps adoption amortised O(1).
    static void Sweep() {
        State& s = S();
        s.items.erase(std::remove_if(s.items.begin(), s.items.end(), [](const std::unique_ptr<T>& p) { return p->IsDestroyed(); }),
                      s.items.end());
        s.sweepAt = std::max<std::size_t>(kMinSweep, s.items.size() * 2);
    }

    static std::size_t Count() { return S().items.size(); }

private:
    static constexpr std::size_t kMinSweep = 64;
    struct State {
        std::vector<std::unique_ptr<T>> items;
        std::size_t sweepAt = kMinSweep;
    };
    static State& S() {
        static State* s = new State();  // never freed: assets may be touched during static destruction
        return *s;
    }
};

}  // namespace Kiva
