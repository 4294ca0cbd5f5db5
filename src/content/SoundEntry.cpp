/*
 * Renders a sound by passing whichever recipe it holds to a sequencer or synthesizer made for that
 * call.
 */
#include "content/SoundEntry.h"

#include "platform/audio/Sequencer.h"
#include "platform/audio/Synthesizer.h"

std::vector<float> SoundEntry::Render(int sampleRate) const {
    if (const auto* music = std::get_if<MusicRecipe>(&recipe))
        return Sequencer(sampleRate).Render(*music);
    return Synthesizer(sampleRate).Render(std::get<SoundRecipe>(recipe));
}
