#pragma once
// LayerMaskUtil: a layer test on a 32-bit layer mask. Any thread.
#include <cstdint>

namespace Zu::Vantor {

class LayerMaskUtil {
public:
    static constexpr int kLayerCount = 32;

    // False for a negative layer; otherwise bit (layer modulo 32) of mask.
    static constexpr bool ContainsLayer(int mask, int layer) {
        if (layer < 0) return false;
        return ((static_cast<std::uint32_t>(mask) >> (layer % kLayerCount)) & 1u) != 0;
    }
};

}  // namespace Zu::Vantor
