#include "platform/sdl/SdlAudioDevice.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#ifdef ORBFLING_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include <string>

#include "platform/audio/Mixer.h"
#include "platform/device/DebugLog.h"

namespace {

// SDL's audio thread. Nothing here allocates: the mixer mixes into SDL's buffer in place.
void Fill(void* user, Uint8* stream, int length) {
    static_cast<Mixer*>(user)->Render(reinterpret_cast<float*>(stream),
                                      length / static_cast<int>(sizeof(float)));
}

// Where no sound card exists, ALSA's library writes a line to stderr for each step of its
// failed probe; SDL's error says the same in one line, which the game passes on. SDL loads the
// same library, so the handler set here holds for it too.
#ifdef ORBFLING_HAVE_ALSA
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

void QuietAlsa() {
#ifdef ORBFLING_HAVE_ALSA
    snd_lib_error_set_handler(&IgnoreAlsaError);
#endif
}

}  // namespace

Failure SdlAudioDevice::Silence(const char* why) {
    Failure silence{std::string("no audio device (") + why + "); the game runs silent"};
    if (!reported_) Debug::Log("Audio: " + silence.message);
    reported_ = true;
    return silence;
}

Status SdlAudioDevice::Open(Mixer& mixer) {
    Close();
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Silence(SDL_GetError());
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = mixer.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = static_cast<Uint16>(kBufferFrames);
    want.callback = &Fill;
    want.userdata = &mixer;
    // No changes allowed: SDL converts to whatever the hardware wants, so the mixer's rate and
    // format hold.
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Failure silence = Silence(SDL_GetError());
        Close();
        return silence;
    }
    SDL_PauseAudioDevice(device_, 0);
    return {};
}

void SdlAudioDevice::Close() {
    if (device_ != 0) {
#ifdef __EMSCRIPTEN__
        // In the page SDL disconnects the closed device's audio node but leaves its handler on
        // it, bound to the device it frees. An audio event already queued for that node (a
        // busy frame is enough) then runs it on freed memory once the next device is open, as
        // a watched run's is: the mixer gone, the callback a stale pointer. Nothing is left to
        // call.
        EM_ASM({
            var audio = Module['SDL2'] && Module['SDL2'].audio;
            if (audio && audio.scriptProcessorNode)
                audio.scriptProcessorNode['onaudioprocess'] = function(){};
        });
#endif
        // Returns once the callback has finished; the mixer is not touched after this.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

void SdlAudioDevice::SetPaused(bool paused) {
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}
