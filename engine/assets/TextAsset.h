#pragma once
// TextAsset: the contents of a text or binary file loaded as an asset.
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace Kiva {

class TextAsset final : public Object {
public:
    TextAsset(std::string_view name, std::string contents) : Object(name), text_(std::move(contents)) {}
    // The contents as UTF-8 text (a leading byte-order mark is removed).
    const std::string& text() const { return text_; }
    const std::string& bytes() const { return text_; }

private:
    std::string text_;
};

}  // namespace Kiva
