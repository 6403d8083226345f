/*
 * Stands in for an audio device by appending each play or stop request to a log in call order.
 * Play requests first pass their name through Known(), which sets the entry's flag and may warn,
 * but the request is logged either way. lines() renders the log as text for comparison.
 */
#include "engine/platform/headless/RecordingAudioBackend.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace Kiva {

// The known flag is not part of the text, so comparing lines cannot reveal an unknown clip.
std::string AudioCall::ToString() const {
    switch (kind) {
        case AudioCallKind::PlaySound: return "PlaySound(" + name + ")";
        case AudioCallKind::PlayMusic:
            return fmt::format("PlayMusic({}, {}, {}, {})", name, music.volume, music.delay, music.startPosition);
        case AudioCallKind::StopMusic: return "StopMusic()";
        case AudioCallKind::StopAll: return "StopAll()";
    }
    return {};
}

void RecordingAudioBackend::SetKnownClips(std::set<std::string, std::less<>> names) {
    known_ = std::move(names);
    // Even an empty set turns checking on, after which every name counts as unknown.
    checkNames_ = true;
    // Names warned about under the old list may warn again under the new one.
    warned_.clear();
}

bool RecordingAudioBackend::Known(std::string_view name) {
    if (!checkNames_ || known_.count(name)) return true;
    // insert().second is true only for a new name, so two requests for one unknown clip log two
    // calls but a single warning.
    if (warned_.insert(std::string(name)).second) Log::Warning("Audio: no clip named '" + std::string(name) + "'");
    return false;
}

void RecordingAudioBackend::PlaySound(std::string_view name) {
    AudioCall c{AudioCallKind::PlaySound, std::string(name), {}, true};
    c.known = Known(name);
    calls_.push_back(std::move(c));
}

void RecordingAudioBackend::PlayMusic(std::string_view name, const MusicRequest& request) {
    AudioCall c{AudioCallKind::PlayMusic, std::string(name), request, true};
    c.known = Known(name);
    calls_.push_back(std::move(c));
}

void RecordingAudioBackend::StopMusic() { calls_.push_back({AudioCallKind::StopMusic, {}, {}, true}); }
void RecordingAudioBackend::StopAll() { calls_.push_back({AudioCallKind::StopAll, {}, {}, true}); }

std::vector<std::string> RecordingAudioBackend::lines() const {
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const AudioCall& c : calls_) out.push_back(c.ToString());
    return out;
}

}  // namespace Kiva
