/*
 * Reads the authored sounds, each with its playback settings and exactly one recipe, and then
 * makes sure that the sounds the game plays by name are there. A one-shot is a set of voices with
 * their own start and length; a music loop is a set of parts, each with an instrument made of the
 * same kind of voice and a note pattern. Both recipes have a limit on their length in seconds,
 * worked out from several fields together because each can be within its own range while the
 * result is too long.
 */
#include "content/SoundsReader.h"

#include <fmt/format.h>

#include <algorithm>

#include "content/Content.h"
#include "content/ContentEntry.h"
#include "content/ReaderHelpers.h"
#include "platform/audio/NotePattern.h"

namespace {

// The file must hold a sound for each of these names; sounds with other names are accepted as
// well.
constexpr std::string_view kPlayed[] = {"Jump",       "Destroy",    "Menu",         "GameTrack1",
                                        "GameTrack2", "GameTrack3", "MissleLaunch", "BlackholePull",
                                        "Teleport",   "Fling"};

constexpr double kMaxOneShotSeconds = 30.0;
constexpr double kMaxLoopSeconds = 120.0;
// Past this a sound is no longer shaped but flattened into a square wave.
constexpr double kMaxDriveDb = 18.0;

const std::vector<std::pair<std::string_view, Waveform>> kWaves = {{"sine", Waveform::Sine},
                                                                   {"square", Waveform::Square},
                                                                   {"saw", Waveform::Saw},
                                                                   {"triangle", Waveform::Triangle},
                                                                   {"noise", Waveform::Noise}};
const std::vector<std::pair<std::string_view, FilterMode>> kFilterModes = {
    {"lowpass", FilterMode::LowPass},
    {"highpass", FilterMode::HighPass},
    {"bandpass", FilterMode::BandPass}};

// An instrument's voice has no start or length of its own: its notes give them.
SynthVoice ReadVoice(ContentEntry v, bool instrument) {
    SynthVoice voice;
    const SynthVoice defaults;
    voice.wave = v.Choice("wave", kWaves);
    voice.frequency = v.Real("frequency", RealRange::Closed(1.0, 20000.0), defaults.frequency);
    // The fallback 0 for the end frequency and the sweep time lies outside the range a file may
    // give, so an absent value stays distinct from an authored one. The filter's cutoffEnd and
    // sweepTime below work the same way.
    voice.frequencyEnd = v.Real("frequencyEnd", RealRange::Closed(1.0, 20000.0), 0.0f);
    voice.sweepTime = v.Real("sweepTime", RealRange::AboveUpTo(0.0, 10.0), 0.0f);
    voice.duty = v.Real("duty", RealRange::Closed(0.05, 0.95), defaults.duty);
    voice.unison = v.Int("unison", IntRange::Closed(1, 8), defaults.unison);
    voice.detune = v.Real("detune", RealRange::Closed(0.0, 100.0), defaults.detune);
    voice.gain = v.Real("gain", RealRange::Closed(0.0, 4.0), defaults.gain);
    // Without this object the voice keeps its default envelope. With it, each stage left out falls
    // back to the default of that stage alone.
    if (v.Has("envelope")) {
        ContentEntry e = v.Object("envelope");
        const Envelope d;
        voice.envelope.attack = e.Real("attack", RealRange::Closed(0.0, 10.0), d.attack);
        voice.envelope.decay = e.Real("decay", RealRange::Closed(0.0, 10.0), d.decay);
        voice.envelope.sustain = e.Real("sustain", RealRange::Closed(0.0, 1.0), d.sustain);
        voice.envelope.release = e.Real("release", RealRange::Closed(0.0, 10.0), d.release);
        e.Done();
    }
    // A voice without this object keeps the default filter. Once it is present, mode and cutoff
    // are read without a fallback, unlike the other filter fields.
    if (v.Has("filter")) {
        ContentEntry e = v.Object("filter");
        voice.filter.mode = e.Choice("mode", kFilterModes);
        voice.filter.cutoff = e.Real("cutoff", RealRange::Closed(20.0, 20000.0));
        voice.filter.cutoffEnd = e.Real("cutoffEnd", RealRange::Closed(20.0, 20000.0), 0.0f);
        voice.filter.sweepTime = e.Real("sweepTime", RealRange::AboveUpTo(0.0, 10.0), 0.0f);
        voice.filter.resonance =
            e.Real("resonance", RealRange::Closed(0.3, 20.0), defaults.filter.resonance);
        e.Done();
    }
    if (!instrument) {
        // A voice left without a start begins with the sound, but its length has no fallback.
        voice.start = v.Real("start", RealRange::Closed(0.0, kMaxOneShotSeconds), 0.0f);
        voice.length = v.Real("length", RealRange::AboveUpTo(0.0, kMaxOneShotSeconds));
    }
    v.Done();
    return voice;
}

SoundRecipe ReadSynth(ContentEntry s) {
    SoundRecipe recipe;
    recipe.level = s.Real("level", RealRange::AboveUpTo(0.0, 1.0));
    recipe.drive = s.Real("drive", RealRange::Closed(0.0, kMaxDriveDb), 0.0f);
    for (ContentEntry& v : s.Objects("voices")) recipe.voices.push_back(ReadVoice(v, false));
    if (!s.failed() && recipe.voices.empty()) s.Fail("voices", "expected at least one voice");
    float seconds = 0.0f;
    // The sound lasts until its latest voice has faded, hence the maximum and not the sum over
    // voices. A voice starting at 0.5 s with length 1 and release 0.25 ends at 1.75 s; a release
    // of 0 still counts as a millisecond.
    for (const SynthVoice& v : recipe.voices)
        seconds = std::max(seconds, v.start + v.length + std::max(v.envelope.release, 0.001f));
    // Needed besides the field ranges: a start of 20 s and a length of 15 s are each allowed but
    // together pass the 30 s limit.
    if (!s.failed() && static_cast<double>(seconds) > kMaxOneShotSeconds)
        s.Fail("voices", fmt::format("the sound would last {:.1f} s; a one-shot lasts at most {} s",
                                     seconds, kMaxOneShotSeconds));
    s.Done();
    return recipe;
}

MusicRecipe ReadMusic(ContentEntry m) {
    MusicRecipe music;
    music.tempo = m.Real("tempo", RealRange::Closed(40.0, 300.0));
    music.stepsPerBeat = m.Int("stepsPerBeat", IntRange::Closed(1, 16));
    music.beats = m.Int("beats", IntRange::Closed(1, 256));
    music.level = m.Real("level", RealRange::AboveUpTo(0.0, 1.0));
    music.drive = m.Real("drive", RealRange::Closed(0.0, kMaxDriveDb), 0.0f);
    // 64 beats at tempo 120 last 32 s, while 256 beats at tempo 40 would last 384 s and fail. The
    // floor of 1 keeps the division valid whatever tempo a failed read leaves behind.
    const double seconds = music.beats * 60.0 / std::max(1.0, static_cast<double>(music.tempo));
    if (!m.failed() && seconds > kMaxLoopSeconds)
        m.Fail("beats", fmt::format("the loop would last {:.1f} s; a loop lasts at most {} s",
                                    seconds, kMaxLoopSeconds));
    // The loop's length in the unit that patterns are measured in: 16 beats of 4 steps make 64
    // steps.
    const int loopSteps = music.beats * music.stepsPerBeat;
    for (ContentEntry& p : m.Objects("parts")) {
        MusicPart part;
        // Read only so that the field is accepted and checked as text; its value is dropped.
        p.Text("name", {});  // a label for the reader of the file
        part.gain = p.Real("gain", RealRange::Closed(0.0, 4.0), 1.0f);
        const int stepsPerToken = p.Int("stepsPerToken", IntRange::Closed(1, 64), 1);
        for (ContentEntry& v : p.Objects("instrument"))
            part.instrument.push_back(ReadVoice(v, true));
        if (!p.failed() && part.instrument.empty())
            p.Fail("instrument", "expected at least one voice");
        Expected<ParsedPattern> parsed = NotePattern::Parse(p.Lines("notes"), stepsPerToken);
        if (!p.failed() && !parsed) p.Fail("notes", parsed.error());
        // An empty pattern takes the place of one that did not parse, so the lines below have
        // something to work on.
        ParsedPattern pattern = parsed ? std::move(*parsed) : ParsedPattern{};
        // Must come before the division test: an empty pattern fails here, and the failed entry
        // then skips a remainder by 0.
        if (!p.failed() && pattern.steps == 0) p.Fail("notes", "the pattern is empty");
        // The pattern has to fit the loop a whole number of times. In a loop of 64 steps, 16 or 32
        // pass, 24 leaves 16 over, and a pattern of 128 is refused because it is longer than the
        // loop.
        if (!p.failed() && loopSteps % pattern.steps != 0)
            p.Fail("notes", fmt::format("the pattern lasts {} steps, which does not divide the "
                                        "loop's {} steps",
                                        pattern.steps, loopSteps));
        part.notes = std::move(pattern.notes);
        // Keeps the step count at 1 or more even after a failed pattern.
        part.patternSteps = std::max(pattern.steps, 1);
        if (p.Has("echo")) {
            ContentEntry e = p.Object("echo");
            part.echo.beats = e.Real("beats", RealRange::AboveUpTo(0.0, 16.0));
            // The limit stays below 1, the point from which a feedback echo no longer dies away.
            part.echo.feedback = e.Real("feedback", RealRange::Closed(0.0, 0.95));
            part.echo.mix = e.Real("mix", RealRange::Closed(0.0, 1.0));
            e.Done();
        }
        p.Done();
        music.parts.push_back(std::move(part));
    }
    if (!m.failed() && music.parts.empty()) m.Fail("parts", "expected at least one part");
    m.Done();
    return music;
}

}  // namespace

void SoundsReader::Read(ContentFile& f, Content& c) {
    ContentEntry top(f, &f.root(), {});
    for (ContentEntry& e : top.Entries("Sounds", "sound", "name")) {
        SoundEntry s;
        s.name = e.Name("name");
        if (!e.failed() && ReaderHelpers::Repeats(c.sounds, s.name, [](auto& x) { return x.name; }))
            e.Fail("name", fmt::format("another sound is already named \"{}\"; only the first "
                                       "would ever play",
                                       s.name));
        s.Volume = e.Real("Volume", RealRange::Closed(0.0, 1.0));
        s.pitch = e.Real("pitch", RealRange::Closed(0.1, 4.0));
        s.loop = e.Bool("loop");
        const bool synth = e.Has("synth"), music = e.Has("music");
        // Equal flags mean that both recipes are present or neither is.
        if (synth == music)
            e.FailEntry(
                "expected exactly one recipe: \"synth\" (a one-shot) or \"music\" (a loop)");
        // With both present neither is read, and the variant keeps its default, an empty
        // SoundRecipe.
        if (synth && !music) s.recipe = ReadSynth(e.Object("synth"));
        if (music && !synth) s.recipe = ReadMusic(e.Object("music"));
        e.Done();
        c.sounds.push_back(std::move(s));
    }
    // Runs after the whole list is read, since the sounds may stand in any order. The message
    // lists all the names needed, not just the missing one.
    for (std::string_view name : kPlayed)
        if (!f.failed() && !c.FindSound(name))
            top.Fail("Sounds", fmt::format("has no sound named \"{}\"; the game plays {}", name,
                                           ReaderHelpers::Quoted(kPlayed)));
    top.Done();
}
