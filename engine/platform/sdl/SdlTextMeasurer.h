#pragma once
// SdlTextMeasurer: the UI toolkit's text measurer over the font library, so
// labels' lines and preferred sizes come from the same advances, kerning
// and line breaking the renderer draws with. SdlPlatform installs it when
// it draws; tests may install it themselves.
// Main thread only.
#include "engine/ui/TextMeasurer.h"

namespace Kiva {

class FontLibrary;

class SdlTextMeasurer final : public TextMeasurer {
public:
    // `fonts` must outlive the measurer's installation.
    explicit SdlTextMeasurer(FontLibrary& fonts) : fonts_(fonts) {}
    bool HasFont(std::string_view font) const override;
    void Measure(const TextMeasureRequest& request, TextMeasureResult& out) const override;

private:
    FontLibrary& fonts_;
};

}  // namespace Kiva
