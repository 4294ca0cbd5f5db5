#include "content/Content.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "common/SaveKeys.h"
#include "content/ContentEntry.h"
#include "content/ContentFile.h"
#include "platform/audio/NotePattern.h"

// Index: [SECTION] Names the game relies on, [SECTION] Tunables, [SECTION] Colours,
// [SECTION] Shapes and challenges, [SECTION] Upgrades and gadgets, [SECTION] Hazards,
// [SECTION] Sounds, [SECTION] Saved-key space, [SECTION] Loading.

namespace fs = std::filesystem;

namespace {

// [SECTION] Names the game relies on

constexpr std::string_view kTunablesFile = "tunables.json";
constexpr std::string_view kColoursFile = "colours.json";
constexpr std::string_view kShapesFile = "shapes.json";
constexpr std::string_view kChallengesFile = "challenges.json";
constexpr std::string_view kUpgradesFile = "upgrades.json";
constexpr std::string_view kGadgetsFile = "gadgets.json";
constexpr std::string_view kHazardsFile = "hazards.json";
constexpr std::string_view kSoundsFile = "sounds.json";

constexpr std::string_view kDefaultColour = SaveKeys::DefaultColour;
constexpr std::string_view kDefaultShape = SaveKeys::DefaultShape;

// Only these upgrades and gadgets do anything; any other name would sell the player nothing.
constexpr std::string_view kEffectUpgrades[] = {"DoubleMoney", "Drag Amount", "Mutiply Xp Amount",
                                                "Speed", "SlowMotion"};
constexpr std::string_view kGadgets[] = {"Combo++", "More Orbs???", "Nebula???",
                                         "Teleportation???"};
constexpr std::string_view kSoundNames[] = {"Jump",       "Destroy",    "Menu",
                                            "GameTrack1", "GameTrack2", "GameTrack3"};

// Each "SlowMotion" level takes this off the slow-motion time scale; the first "Mutiply Xp
// Amount" level sets the burst's upper bound to this.
constexpr float kSlowMotionPerLevel = 0.05f;
constexpr int kXpBoundPerLevel = 20;

constexpr double kMaxOneShotSeconds = 30.0;
constexpr double kMaxLoopSeconds = 120.0;

template <size_t N>
bool IsOneOf(std::string_view name, const std::string_view (&names)[N]) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

template <size_t N>
std::string Quoted(const std::string_view (&names)[N]) {
    std::string out;
    for (size_t i = 0; i < N; ++i) out += fmt::format("{}\"{}\"", i == 0 ? "" : ", ", names[i]);
    return out;
}

std::string_view ShapeName(Sprite s) {
    for (const auto& [name, shape] : ContentEntry::ShapeNames())
        if (shape == s.shape) return name;
    return "?";
}

// A repeated name within one list: the first entry keeps it.
template <class T, class Name>
bool Repeats(const std::vector<T>& earlier, const std::string& name, Name nameOf) {
    return std::any_of(earlier.begin(), earlier.end(),
                       [&](const T& item) { return nameOf(item) == name; });
}

// [SECTION] Tunables

void ReadParticle(ContentEntry e, ParticleTunables& p) {
    p.size = e.Real("size", RealRange::Positive());
    p.scale = e.Real("scale", RealRange::Positive());
    p.mass = e.Real("mass", RealRange::Positive());
    p.linearDrag = e.Real("linearDrag", RealRange::NonNegative());
    e.Done();
}

// A spawner's limits: x is the top of its region (whose bottom is fixed at -50), y the
// half-width.
glm::vec2 ReadLimits(ContentEntry& e, std::string_view key) {
    const glm::vec2 limits = e.Vec2(key);
    if (!e.failed() && (limits.x <= -50.0f || limits.y < 0.0f))
        e.Fail(key,
               "expected [top, half-width] with a top above -50 and a half-width of 0 or more");
    return limits;
}

glm::vec2 ReadSize(ContentEntry& e, std::string_view key) {
    const glm::vec2 size = e.Vec2(key);
    if (!e.failed() && !(size.x > 0.0f && size.y > 0.0f))
        e.Fail(key, "expected [width, height], both positive");
    return size;
}

void ReadTunables(ContentFile& f, Content& c) {
    Tunables& t = c.tunables;
    ContentEntry top(f, &f.root(), {});
    {
        ContentEntry e = top.Object("ball");
        t.ball.position = e.Vec2("position");
        t.ball.radius = e.Real("radius", RealRange::Positive());
        t.ball.mass = e.Real("mass", RealRange::Positive());
        t.ball.linearDrag = e.Real("linearDrag", RealRange::NonNegative());
        t.ball.speed = e.Real("speed", RealRange::Positive());
        e.Done();
    }
    {
        ContentEntry e = top.Object("time");
        t.time.SlowdownFactor = e.Real("SlowdownFactor", RealRange::Closed(0.0, 1.0));
        t.time.SlowdownLength = e.Real("SlowdownLength", RealRange::NonNegative());
        t.time.fixedDeltaTime = e.Real("fixedDeltaTime", RealRange::AboveUpTo(0.0, 0.1));
        e.Done();
    }
    {
        ContentEntry e = top.Object("camera");
        t.camera.halfHeight = e.Real("halfHeight", RealRange::Positive());
        t.camera.ZoomLength = e.Real("ZoomLength", RealRange::Positive());
        t.camera.CamStartPoint = e.Vec2("CamStartPoint");
        if (!e.failed() && !(t.camera.ZoomLength > t.camera.halfHeight))
            e.Fail("ZoomLength",
                   fmt::format("expected a number above camera.halfHeight ({}), or aiming never "
                               "widens the view",
                               t.camera.halfHeight));
        e.Done();
    }
    {
        ContentEntry e = top.Object("burst");
        t.burst.startAmount = e.Int("startAmount", IntRange::NonNegative());
        t.burst.AddingAmount = e.Int("AddingAmount", IntRange::Positive());
        if (!e.failed() && t.burst.AddingAmount <= t.burst.startAmount)
            e.Fail("AddingAmount", fmt::format("expected an integer above burst.startAmount ({})",
                                               t.burst.startAmount));
        e.Done();
    }
    {
        ContentEntry e = top.Object("orb");
        t.orb.LowAmount = e.Real("LowAmount", RealRange::NonNegative());
        t.orb.MinAmount = e.Real("MinAmount", RealRange::NonNegative());
        t.orb.MaxAmount = e.Real("MaxAmount", RealRange::NonNegative());
        t.orb.radius = e.Real("radius", RealRange::Positive());
        e.Done();
    }
    {
        ContentEntry e = top.Object("orbSpawner");
        t.orbSpawner.limits = ReadLimits(e, "limits");
        t.orbSpawner.numCopies = e.Int("numCopies", IntRange::NonNegative());
        e.Done();
    }
    {
        ContentEntry e = top.Object("orbRegistry");
        t.orbRegistryLimits = ReadLimits(e, "limits");
        e.Done();
    }
    ReadParticle(top.Object("xpParticle"), t.xpParticle);
    ReadParticle(top.Object("deathParticle"), t.deathParticle);
    {
        ContentEntry e = top.Object("xpBar");
        t.xpBar.XpAmount = e.Real("XpAmount", RealRange::AboveUpTo(0.0, 1.0));
        t.xpBar.offset = e.Vec2("offset");
        t.xpBar.size = ReadSize(e, "size");
        e.Done();
    }
    {
        ContentEntry e = top.Object("rewards");
        t.rewards.RewardAmount_1 = e.Real("RewardAmount_1", RealRange::NonNegative());
        t.rewards.RewardAmount_2 = e.Real("RewardAmount_2", RealRange::NonNegative());
        t.rewards.RewardAmount_3 = e.Real("RewardAmount_3", RealRange::NonNegative());
        t.rewards.RewardAmount_4 = e.Real("RewardAmount_4", RealRange::NonNegative());
        e.Done();
    }
    {
        ContentEntry e = top.Object("layers");
        t.layers.orbs = e.Int("orbs", IntRange::Closed(0, 31));
        t.layers.hazards = e.Int("hazards", IntRange::Closed(0, 31));
        t.layers.particles = e.Int("particles", IntRange::Closed(0, 31));
        if (!e.failed() && t.layers.hazards == t.layers.orbs)
            e.Fail("hazards", "expected a layer other than the orbs' own");
        if (!e.failed() &&
            (t.layers.particles == t.layers.orbs || t.layers.particles == t.layers.hazards))
            e.Fail("particles", "expected a layer other than the orbs' and the hazards'");
        e.Done();
    }
    {
        ContentEntry e = top.Object("post");
        t.postWeight = e.Real("weight", RealRange::Closed(0.0, 1.0));
        e.Done();
    }
    top.Done();
}

// [SECTION] Colours

void ReadColours(ContentFile& f, Content& c) {
    ContentEntry top(f, &f.root(), {});
    for (ContentEntry& e : top.Entries("ShopItems", "colour", "ItemName")) {
        ShopItems item;
        item.ItemName = e.Name("ItemName");
        if (!e.failed() && Repeats(c.colours, item.ItemName, [](auto& s) { return s.ItemName; }))
            e.Fail("ItemName",
                   fmt::format("another colour is already named \"{}\"", item.ItemName));
        item.cost = e.Real("cost", RealRange::NonNegative());
        item.SpriteColour = e.Colour("SpriteColour");
        e.Done();
        c.colours.push_back(std::move(item));
    }
    if (!f.failed() &&
        !Repeats(c.colours, std::string(kDefaultColour), [](auto& s) { return s.ItemName; }))
        top.Fail("ShopItems", "has no colour named \"Blue\", the colour every player owns");

    std::vector<ContentEntry> orbs = top.Objects("orbColours");
    if (!f.failed() && orbs.size() != c.orbColours.size())
        top.Fail("orbColours", "expected 5 colours, one for each kind of orb");
    for (size_t i = 0; i < orbs.size() && i < c.orbColours.size(); ++i) {
        c.orbColours[i].sprite = orbs[i].Colour("sprite");
        if (orbs[i].Has("effect")) c.orbColours[i].effect = orbs[i].Colour("effect");
        orbs[i].Done();
    }

    ContentEntry p = top.Object("palette");
    FieldPalette& palette = c.palette;
    palette.background = p.Colour("background");
    palette.ball = p.Colour("ball");
    palette.aimLine = p.Colour("aimLine");
    palette.deathBorder = p.Colour("deathBorder");
    palette.blackHole = p.Colour("blackHole");
    palette.blackHoleCore = p.Colour("blackHoleCore");
    palette.missile = p.Colour("missile");
    palette.missileLauncher = p.Colour("missileLauncher");
    palette.triangle = p.Colour("triangle");
    palette.teleportPad = p.Colour("teleportPad");
    palette.nebulaLauncher = p.Colour("nebulaLauncher");
    palette.xpHitBox = p.Colour("xpHitBox");
    p.Done();
    top.Done();
}

// [SECTION] Shapes and challenges

void ReadShapes(ContentFile& f, Content& c) {
    ContentEntry top(f, &f.root(), {});
    c.playerSprite = top.Shapes("playerSprite");
    if (f.failed()) return;

    ContentEntry d = top.Object("defaultShape");
    const std::string name = d.Name("UnlockName");
    if (!f.failed() && name != kDefaultShape)
        d.Fail("UnlockName", "expected \"Circle\", the shape every player owns");
    const int weight =
        d.Int("itemweight", IntRange::Closed(0, static_cast<long long>(c.playerSprite.size()) - 1));
    d.Done();
    top.Done();
    if (!f.failed())
        c.shapes.push_back(
            Challenge{"", 0, weight, name, c.playerSprite[static_cast<size_t>(weight)]});
}

void ReadChallenges(ContentFile& f, Content& c) {
    ContentEntry top(f, &f.root(), {});
    const auto shapeCount = static_cast<int>(c.playerSprite.size());
    for (ContentEntry& e : top.Entries("Challenge", "challenge", "ChallengeName")) {
        Challenge ch;
        ch.ChallengeName = e.Name("ChallengeName");
        ch.Value = e.Int("Value", IntRange::Positive());
        ch.itemweight = e.Int("itemweight", IntRange::NonNegative());
        if (!e.failed() && ch.itemweight >= shapeCount)
            e.Fail("itemweight",
                   fmt::format("expected an index into playerSprite of shapes.json, 0 to {}",
                               shapeCount - 1));
        ch.UnlockName = e.Name("UnlockName");
        if (!e.failed() &&
            (ch.UnlockName == kDefaultShape ||
             Repeats(c.challenges, ch.UnlockName, [](auto& x) { return x.UnlockName; })))
            e.Fail("UnlockName",
                   fmt::format("another shape is already named \"{}\"", ch.UnlockName));
        ch.UnlockItem = e.Shape("UnlockItem");
        if (!e.failed() && !(ch.UnlockItem == c.playerSprite[static_cast<size_t>(ch.itemweight)]))
            e.Fail("UnlockItem",
                   fmt::format("\"{}\" is not the shape the ball takes, playerSprite[{}] \"{}\" "
                               "of shapes.json",
                               ShapeName(ch.UnlockItem), ch.itemweight,
                               ShapeName(c.playerSprite[static_cast<size_t>(ch.itemweight)])));
        e.Done();
        c.challenges.push_back(std::move(ch));
    }
    top.Done();
    for (const Challenge& ch : c.challenges) c.shapes.push_back(ch);
}

// [SECTION] Upgrades and gadgets

void ReadUpgrades(ContentFile& f, Content& c) {
    ContentEntry top(f, &f.root(), {});
    for (ContentEntry& e : top.Entries("Upgrade", "upgrade", "UpgradeName")) {
        Upgrade u;
        u.UpgradeName = e.Name("UpgradeName");
        if (!e.failed() && !IsOneOf(u.UpgradeName, kEffectUpgrades))
            e.Fail("UpgradeName", "expected one of " + Quoted(kEffectUpgrades) +
                                      ", the upgrades that have an effect");
        if (!e.failed() &&
            Repeats(c.upgrades, u.UpgradeName, [](auto& x) { return x.UpgradeName; }))
            e.Fail("UpgradeName",
                   fmt::format("another upgrade is already named \"{}\"", u.UpgradeName));
        u.upgradeAmount = e.Int("upgradeAmount", IntRange::Positive());
        u.StartingPirce = e.Real("StartingPirce", RealRange::NonNegative());
        u.icon = e.Shape("icon");
        u.Info = e.Text("Info");
        e.Done();
        c.upgrades.push_back(std::move(u));
    }
    for (std::string_view name : kEffectUpgrades)
        if (!f.failed() &&
            !Repeats(c.upgrades, std::string(name), [](auto& x) { return x.UpgradeName; }))
            top.Fail("Upgrade", fmt::format("has no upgrade named \"{}\"", name));
    top.Done();
}

void ReadGadgets(ContentFile& f, Content& c) {
    ContentEntry top(f, &f.root(), {});
    for (ContentEntry& e : top.Entries("MoreFunitems", "gadget", "ItemName")) {
        MoreFunitems g;
        g.ItemName = e.Name("ItemName");
        if (!e.failed() && !IsOneOf(g.ItemName, kGadgets))
            e.Fail("ItemName",
                   "expected one of " + Quoted(kGadgets) + ", the gadgets that have an effect");
        if (!e.failed() && Repeats(c.gadgets, g.ItemName, [](auto& x) { return x.ItemName; }))
            e.Fail("ItemName", fmt::format("another gadget is already named \"{}\"", g.ItemName));
        g.StartingPirce = e.Real("StartingPirce", RealRange::NonNegative());
        g.icon = e.Shape("icon");
        g.Info = e.Text("Info");
        e.Done();
        c.gadgets.push_back(std::move(g));
    }
    for (std::string_view name : kGadgets)
        if (!f.failed() &&
            !Repeats(c.gadgets, std::string(name), [](auto& x) { return x.ItemName; }))
            top.Fail("MoreFunitems", fmt::format("has no gadget named \"{}\"", name));
    top.Done();
}

// [SECTION] Hazards

GadgetSpawnerTunables ReadGadgetSpawner(ContentEntry e) {
    GadgetSpawnerTunables s;
    s.limits = ReadLimits(e, "limits");
    s.numCopies = e.Int("numCopies", IntRange::NonNegative());
    s.radius = e.Real("radius", RealRange::Positive());
    e.Done();
    return s;
}

void ReadHazards(ContentFile& f, Content& c) {
    HazardLayout& h = c.hazards;
    ContentEntry top(f, &f.root(), {});
    for (ContentEntry& e : top.Entries("deathBorders", "death area", "")) {
        DeathArea a;
        a.position = e.Vec2("position");
        a.size = ReadSize(e, "size");
        e.Done();
        h.deathBorders.push_back(a);
    }
    if (!f.failed() && h.deathBorders.empty())
        top.Fail("deathBorders", "expected at least one \"Death\" area, or no run could end");
    for (ContentEntry& e : top.Entries("blackHoles", "black hole", "")) {
        BlackholePlacement b;
        b.position = e.Vec2("position");
        b.FastRadius = e.Real("FastRadius", RealRange::Positive());
        b.coreRadius =
            e.Real("coreRadius", RealRange::Closed(0.0, static_cast<double>(b.FastRadius)));
        e.Done();
        h.blackHoles.push_back(b);
    }
    for (ContentEntry& e : top.Entries("missileLaunchers", "missile launcher", "")) {
        MissileLauncherPlacement m;
        m.position = e.Vec2("position");
        // Counted down by 1 and compared with 0 exactly, so it must be whole.
        m.MissleCounter = static_cast<float>(e.Int("MissleCounter", IntRange::NonNegative()));
        m.Timer = e.Real("Timer", RealRange::Positive());
        m.Radius = e.Real("Radius", RealRange::Positive());
        m.spawnOffset = e.Vec2("spawnOffset");
        e.Done();
        h.missileLaunchers.push_back(m);
    }
    {
        ContentEntry e = top.Object("missile");
        h.missile.TrackPlayer = e.Bool("TrackPlayer");
        h.missile.Radius = e.Real("Radius", RealRange::Positive());
        h.missile.speed = e.Real("speed", RealRange::Positive());
        h.missile.radius = e.Real("radius", RealRange::Positive());
        e.Done();
    }
    for (ContentEntry& e : top.Entries("triangles", "triangle", "")) {
        TrianglePlacement t;
        t.position = e.Vec2("position");
        t.size = e.Real("size", RealRange::Positive());
        t.XRotateSpeed = e.Real("XRotateSpeed", RealRange::Closed(-90.0, 90.0));
        t.YRotateSpeed = e.Real("YRotateSpeed", RealRange::Closed(-90.0, 90.0));
        t.ZRotateSpeed = e.Real("ZRotateSpeed", RealRange::Closed(-90.0, 90.0));
        e.Done();
        h.triangles.push_back(t);
    }
    h.teleportPads = ReadGadgetSpawner(top.Object("teleportPads"));
    h.nebulaLaunchers = ReadGadgetSpawner(top.Object("nebulaLaunchers"));
    top.Done();
}

// [SECTION] Sounds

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
    voice.frequencyEnd = v.Real("frequencyEnd", RealRange::Closed(1.0, 20000.0), 0.0f);
    voice.sweepTime = v.Real("sweepTime", RealRange::AboveUpTo(0.0, 10.0), 0.0f);
    voice.duty = v.Real("duty", RealRange::Closed(0.05, 0.95), defaults.duty);
    voice.unison = v.Int("unison", IntRange::Closed(1, 8), defaults.unison);
    voice.detune = v.Real("detune", RealRange::Closed(0.0, 100.0), defaults.detune);
    voice.gain = v.Real("gain", RealRange::Closed(0.0, 4.0), defaults.gain);
    if (v.Has("envelope")) {
        ContentEntry e = v.Object("envelope");
        const Envelope d;
        voice.envelope.attack = e.Real("attack", RealRange::Closed(0.0, 10.0), d.attack);
        voice.envelope.decay = e.Real("decay", RealRange::Closed(0.0, 10.0), d.decay);
        voice.envelope.sustain = e.Real("sustain", RealRange::Closed(0.0, 1.0), d.sustain);
        voice.envelope.release = e.Real("release", RealRange::Closed(0.0, 10.0), d.release);
        e.Done();
    }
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
        voice.start = v.Real("start", RealRange::Closed(0.0, kMaxOneShotSeconds), 0.0f);
        voice.length = v.Real("length", RealRange::AboveUpTo(0.0, kMaxOneShotSeconds));
    }
    v.Done();
    return voice;
}

SoundRecipe ReadSynth(ContentEntry s) {
    SoundRecipe recipe;
    recipe.level = s.Real("level", RealRange::AboveUpTo(0.0, 1.0));
    for (ContentEntry& v : s.Objects("voices")) recipe.voices.push_back(ReadVoice(v, false));
    if (!s.failed() && recipe.voices.empty()) s.Fail("voices", "expected at least one voice");
    float seconds = 0.0f;
    for (const SynthVoice& v : recipe.voices)
        seconds = std::max(seconds, v.start + v.length + std::max(v.envelope.release, 0.001f));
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
    const double seconds = music.beats * 60.0 / std::max(1.0, static_cast<double>(music.tempo));
    if (!m.failed() && seconds > kMaxLoopSeconds)
        m.Fail("beats", fmt::format("the loop would last {:.1f} s; a loop lasts at most {} s",
                                    seconds, kMaxLoopSeconds));
    const int loopSteps = music.beats * music.stepsPerBeat;
    for (ContentEntry& p : m.Objects("parts")) {
        MusicPart part;
        p.Text("name", {});  // a label for the reader of the file
        part.gain = p.Real("gain", RealRange::Closed(0.0, 4.0), 1.0f);
        const int stepsPerToken = p.Int("stepsPerToken", IntRange::Closed(1, 64), 1);
        for (ContentEntry& v : p.Objects("instrument"))
            part.instrument.push_back(ReadVoice(v, true));
        if (!p.failed() && part.instrument.empty())
            p.Fail("instrument", "expected at least one voice");
        ParsedPattern pattern = NotePattern::Parse(p.Lines("notes"), stepsPerToken);
        if (!p.failed() && !pattern.error.empty()) p.Fail("notes", pattern.error);
        if (!p.failed() && pattern.steps == 0) p.Fail("notes", "the pattern is empty");
        if (!p.failed() && loopSteps % pattern.steps != 0)
            p.Fail("notes", fmt::format("the pattern lasts {} steps, which does not divide the "
                                        "loop's {} steps",
                                        pattern.steps, loopSteps));
        part.notes = std::move(pattern.notes);
        part.patternSteps = std::max(pattern.steps, 1);
        if (p.Has("echo")) {
            ContentEntry e = p.Object("echo");
            part.echo.beats = e.Real("beats", RealRange::AboveUpTo(0.0, 16.0));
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

void ReadSounds(ContentFile& f, Content& c) {
    ContentEntry top(f, &f.root(), {});
    for (ContentEntry& e : top.Entries("Sounds", "sound", "name")) {
        SoundEntry s;
        s.name = e.Name("name");
        if (!e.failed() && Repeats(c.sounds, s.name, [](auto& x) { return x.name; }))
            e.Fail("name", fmt::format("another sound is already named \"{}\"; only the first "
                                       "would ever play",
                                       s.name));
        s.Volume = e.Real("Volume", RealRange::Closed(0.0, 1.0));
        s.pitch = e.Real("pitch", RealRange::Closed(0.1, 4.0));
        s.loop = e.Bool("loop");
        const bool synth = e.Has("synth"), music = e.Has("music");
        if (synth == music)
            e.FailEntry(
                "expected exactly one recipe: \"synth\" (a one-shot) or \"music\" (a loop)");
        if (synth && !music) s.recipe = ReadSynth(e.Object("synth"));
        if (music && !synth) s.recipe = ReadMusic(e.Object("music"));
        e.Done();
        c.sounds.push_back(std::move(s));
    }
    for (std::string_view name : kSoundNames)
        if (!f.failed() && !c.FindSound(name))
            top.Fail("Sounds", fmt::format("has no sound named \"{}\"; the game plays {}", name,
                                           Quoted(kSoundNames)));
    top.Done();
}

// [SECTION] Saved-key space

// Item names are saved keys, and an upgrade's name is the stem of more keys; this keeps every
// key an item may write and says who holds it, so no two items share a key.
class KeySpace {
  public:
    KeySpace() {
        for (std::string_view k : SaveKeys::kAll) exact_.emplace(std::string(k), std::string());
    }

    /// Claims `key` for `owner`; the clash in words when something holds it already. Only a
    /// `reserved` claim may take the game's own key of that name ("Blue", "Circle").
    std::string Claim(const std::string& key, const std::string& owner, bool reserved = false) {
        auto it = exact_.find(key);
        if (it != exact_.end()) {
            if (it->second.empty() && reserved) {
                it->second = owner;
                return {};
            }
            if (it->second.empty())
                return fmt::format("\"{}\" is one of the game's own saved keys", key);
            return fmt::format("\"{}\" is already a saved key of {}", key, it->second);
        }
        for (const auto& [stem, who] : numbered_)
            if (IsNumbered(key, stem))
                return fmt::format("\"{}\" is already a saved key of {}", key, who);
        exact_.emplace(key, owner);
        return {};
    }

    /// Claims every key `stem` followed by a level number.
    std::string ClaimNumbered(const std::string& stem, const std::string& owner) {
        for (const auto& [key, who] : exact_)
            if (IsNumbered(key, stem))
                return fmt::format("its saved key \"{}\" is already {}", key,
                                   who.empty() ? "one of the game's own" : "a saved key of " + who);
        numbered_.emplace_back(stem, owner);
        return {};
    }

  private:
    // `key` is `stem` followed by a level written in decimal with no leading zero.
    static bool IsNumbered(std::string_view key, std::string_view stem) {
        if (key.size() <= stem.size() || key.substr(0, stem.size()) != stem) return false;
        const std::string_view digits = key.substr(stem.size());
        return digits[0] != '0' && std::all_of(digits.begin(), digits.end(), [](char ch) {
                   return std::isdigit(static_cast<unsigned char>(ch)) != 0;
               });
    }

    std::map<std::string, std::string> exact_;  // key, and its owner ("" for the game's own)
    std::vector<std::pair<std::string, std::string>> numbered_;
};

// The first clash, worded; empty when every key has one owner. Upgrades and gadgets carry
// fixed names, so they claim first and a clash lands on the colour or shape whose name is
// free to change.
std::string CheckKeys(const Content& c, std::map<std::string_view, ContentFile>& files) {
    KeySpace keys;
    std::string error;
    auto claim = [&error](ContentFile& f, const std::string& label, std::string_view field,
                          const std::string& clash) {
        if (!clash.empty()) {
            f.Fail(label, field, clash);
            error = f.error();
        }
        return clash.empty();
    };
    ContentFile& upgrades = files.at(kUpgradesFile);
    for (const Upgrade& u : c.upgrades) {
        const std::string label = fmt::format("upgrade \"{}\"", u.UpgradeName);
        const std::string owner = label + " (upgrades.json)";
        const std::string& n = u.UpgradeName;
        if (!claim(upgrades, label, "UpgradeName", keys.Claim(n, owner)) ||
            !claim(upgrades, label, "UpgradeName", keys.Claim(n + "Cost", owner)) ||
            !claim(upgrades, label, "UpgradeName", keys.ClaimNumbered(n + "Cost", owner)) ||
            !claim(upgrades, label, "UpgradeName", keys.Claim(n + "bought", owner)))
            return error;
    }
    for (const MoreFunitems& g : c.gadgets) {
        const std::string label = fmt::format("gadget \"{}\"", g.ItemName);
        if (!claim(files.at(kGadgetsFile), label, "ItemName",
                   keys.Claim(g.ItemName, label + " (gadgets.json)")))
            return error;
    }
    for (const ShopItems& s : c.colours) {
        const std::string label = fmt::format("colour \"{}\"", s.ItemName);
        if (!claim(files.at(kColoursFile), label, "ItemName",
                   keys.Claim(s.ItemName, label + " (colours.json)", s.ItemName == kDefaultColour)))
            return error;
    }
    if (!claim(files.at(kShapesFile), {}, "defaultShape.UnlockName",
               keys.Claim(c.shapes.front().UnlockName, "the default shape (shapes.json)", true)))
        return error;
    for (const Challenge& ch : c.challenges) {
        const std::string label = fmt::format("challenge \"{}\"", ch.ChallengeName);
        if (!claim(files.at(kChallengesFile), label, "UnlockName",
                   keys.Claim(ch.UnlockName, label + " (challenges.json)")))
            return error;
    }
    return error;
}

// What one file may hold depends on another. The first problem, worded; empty when none.
std::string CheckAcrossFiles(const Content& c, std::map<std::string_view, ContentFile>& files) {
    for (const Upgrade& u : c.upgrades) {
        if (u.UpgradeName != "SlowMotion") continue;
        // The same single-precision steps the time manager takes: the factor minus "Sm".
        const float factor = c.tunables.time.SlowdownFactor;
        int most = 0;
        while (factor - kSlowMotionPerLevel * static_cast<float>(most + 1) >= 0.0f) ++most;
        if (u.upgradeAmount > most) {
            ContentFile& f = files.at(kUpgradesFile);
            f.Fail(fmt::format("upgrade \"{}\"", u.UpgradeName), "upgradeAmount",
                   fmt::format("expected at most {}: each level takes {} off the slow-motion time "
                               "scale of {} (tunables.json), which must not go below 0",
                               most, kSlowMotionPerLevel, factor));
            return f.error();
        }
    }
    if (c.tunables.burst.startAmount >= kXpBoundPerLevel) {
        ContentFile& f = files.at(kTunablesFile);
        f.Fail({}, "burst.startAmount",
               fmt::format("expected less than {}, the burst bound that the first \"Mutiply Xp "
                           "Amount\" level sets",
                           kXpBoundPerLevel));
        return f.error();
    }
    return {};
}

// [SECTION] Loading

using Reader = void (*)(ContentFile&, Content&);

// In reading order: shapes before the challenges that index them, every file before the
// checks across files.
const std::pair<std::string_view, Reader> kReaders[] = {
    {kTunablesFile, ReadTunables},     {kColoursFile, ReadColours},   {kShapesFile, ReadShapes},
    {kChallengesFile, ReadChallenges}, {kUpgradesFile, ReadUpgrades}, {kGadgetsFile, ReadGadgets},
    {kHazardsFile, ReadHazards},       {kSoundsFile, ReadSounds}};

ContentResult Failure(std::string error) { return {nullptr, std::move(error)}; }

}  // namespace

const std::vector<std::string_view>& Content::FileNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const auto& [name, reader] : kReaders) all.push_back(name);
        std::sort(all.begin(), all.end());
        return all;
    }();
    return names;
}

std::string Content::DefaultDir() {
#ifdef ORBFLING_CONTENT_DIR
    return ORBFLING_CONTENT_DIR;
#else
    return "content";
#endif
}

const SoundEntry* Content::FindSound(std::string_view name) const {
    for (const SoundEntry& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

ContentResult Content::Load(const std::string& dir) {
    const fs::path root(dir);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return Failure(fmt::format("{}: no content folder here", dir));

    // A content file the game does not know is most likely a misspelt one it needs.
    std::vector<std::string> unknown;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        const std::string name = it->path().filename().string();
        const auto& known = FileNames();
        if (ext == ".json" && std::find(known.begin(), known.end(), name) == known.end())
            unknown.push_back(name);
    }
    if (ec)
        return Failure(
            fmt::format("{}: the content folder cannot be listed: {}", dir, ec.message()));
    if (!unknown.empty()) {
        std::sort(unknown.begin(), unknown.end());
        std::string names;
        for (std::string_view n : FileNames())
            names += (names.empty() ? "" : ", ") + std::string(n);
        return Failure(fmt::format("{}: unknown content file; the content files are {}",
                                   (root / unknown.front()).string(), names));
    }

    auto content = std::make_shared<Content>();
    std::map<std::string_view, ContentFile> files;
    for (const auto& [name, read] : kReaders) {
        ContentFile& f = files.emplace(name, ContentFile((root / name).string())).first->second;
        if (!fs::exists(root / name, ec)) return Failure(f.path() + ": missing");
        if (!f.Read()) return Failure(f.error());
        if (!f.root().is_object()) {
            f.Fail({}, {}, "expected an object of named fields at the top");
            return Failure(f.error());
        }
        read(f, *content);
        if (f.failed()) return Failure(f.error());
    }
    if (std::string error = CheckKeys(*content, files); !error.empty()) return Failure(error);
    if (std::string error = CheckAcrossFiles(*content, files); !error.empty())
        return Failure(error);
    return {std::move(content), {}};
}
