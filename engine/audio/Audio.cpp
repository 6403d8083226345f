/*
 * Forwards audio requests to one backend held in a function-local static; while the slot is empty
 * they do nothing.
 */
#include "engine/audio/Audio.h"

namespace Kiva {

namespace {
std::unique_ptr<AudioBackend>& Slot() {
    static std::unique_ptr<AudioBackend> backend;
    return backend;
}
}  // namespace

// The slot already holds the new backend when the old one's destructor runs. Passing null empties
// it, so later requests are dropped.
void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) { Slot() = std::move(backend); }
AudioBackend* Audio::backend() { return Slot().get(); }
void Audio::Reset() { Slot().reset(); }

void Audio::PlaySound(std::string_view name) {
    if (AudioBackend* b = backend()) b->PlaySound(name);
}
void Audio::PlayMusic(std::string_view name, const MusicRequest& request) {
    if (AudioBackend* b = backend()) b->PlayMusic(name, request);
}
void Audio::StopMusic() {
    if (AudioBackend* b = backend()) b->StopMusic();
}
void Audio::StopAll() {
    if (AudioBackend* b = backend()) b->StopAll();
}
void Audio::Update(double unscaledDelta) {
    if (AudioBackend* b = backend()) b->Update(unscaledDelta);
}

}  // namespace Kiva
