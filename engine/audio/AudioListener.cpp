/*
 * Keeps the listener on the AudioSystem's list while enabled, and takes it off when disabled or
 * destroyed.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioListener)

AudioListener::~AudioListener() { AudioSystem::Unregister(this); }
void AudioListener::OnEnable() { AudioSystem::Register(this); }
void AudioListener::OnDisable() { AudioSystem::Unregister(this); }

}  // namespace engine
