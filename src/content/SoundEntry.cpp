#include "content/SoundEntry.h"

#include "platform/audio/PeakingFilter.h"
#include "platform/audio/Sequencer.h"
#include "platform/audio/Synthesizer.h"

std::vector<float> SoundEntry::Render(int sampleRate) const {
    if (const auto* music = std::get_if<MusicRecipe>(&recipe))
        return Sequencer(sampleRate).Render(*music);
    const auto& effect = std::get<SoundRecipe>(recipe);
    std::vector<float> samples = Synthesizer(sampleRate).Render(effect);
    PeakingFilter presence(kEffectsPresenceHz, kEffectsPresenceDb, kEffectsPresenceQ, sampleRate);
    presence.Process(samples.data(), static_cast<int>(samples.size()));
    // Back to the level the recipe asks for, which the cut took a little off.
    Synthesizer::Normalise(samples, effect.level);
    return samples;
}
