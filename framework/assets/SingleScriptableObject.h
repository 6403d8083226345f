#pragma once
// SingleScriptableObject<T>: one data asset of type T (a Kiva::DataAsset),
// loaded by its type name from the local asset tree
// ("Assets/ABAsset/<TypeName>.asset") on first read. When that asset is
// missing a new empty T becomes the instance for the rest of the run (it is
// never saved). Nothing in the game derives from it. Main thread only.
#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"
#include "framework/assets/AssetLoaderUtil.h"

template <class T>
class SingleScriptableObject {
public:
    static T* instance() {
        if (m_instance == nullptr) {
            m_instance = Game::Framework::AssetLoaderUtil::LoadAsset<T>(Kiva::TypeOf<T>().name + ".asset");
            if (m_instance == nullptr) {
                // Lives for the rest of the run, like a loaded asset.
                m_instance = new T();
            }
        }
        return m_instance.Get();
    }

private:
    static inline Kiva::Ref<T> m_instance;
};
