// Renders a music loop: every part's pattern repeated over the loop, each note a synthesiser
// voice. Notes that ring past the loop's end (and their echoes) continue at its start, so the
// loop plays back seamlessly.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/audio/MusicRecipe.h"
#include "platform/audio/Synthesizer.h"

class Sequencer {
  public:
    /// `sampleRate` in Hz, as for the synthesiser.
    explicit Sequencer(int sampleRate = Synthesizer::kDefaultSampleRate);

    int sampleRate() const { return synth_.sampleRate(); }

    /// Samples in one loop: the recipe's beats at its tempo, rounded to whole samples; 0 for a
    /// tempo or beat count that is not positive.
    size_t LoopLength(const MusicRecipe& recipe) const;

    /// One loop, scaled so the loudest sample is exactly the recipe's level.
    std::vector<float> Render(const MusicRecipe& recipe) const;

  private:
    Synthesizer synth_;
};
