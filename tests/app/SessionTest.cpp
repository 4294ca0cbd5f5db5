// The program checked from outside, as a script or CI would: a scripted, seeded headless session
// and its state dump, bad scripts, screenshots with no display, and the play command where there
// is no display at all.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/SqliteStore.h"
#include "support/Program.h"
#include "support/TempDir.h"

namespace {

// The temporary stream closes at the end of the statement, so the text is in the file before a
// program is started on it.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A missing or malformed file makes parse throw, which fails the test that asked for it.
nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

}  // namespace

TEST(Session, AScriptedSeededRunDumpsItsStateTheSameEveryTime) {
    TempDir dir;
    {
        // One value of each kind the store knows, an int, a real and a string, so that the
        // comparison of kinds further down has all three to start from.
        SqliteStore store(dir / "save.db");
        store.SetInt("Level", 4);
        store.SetFloat("Currency", 12.5f);
        store.SetString("Blue", "Blue");
    }
    const std::string script = dir / "input.txt";
    WriteFile(script,
              "# a launch and a developer key\n"
              "2 press 270 700\n"
              "3 move 300 400\n"
              "9 release 300 400\n"
              "10 key A\n"
              "11 click NoSuchButton\n");
    std::string dumps[2];
    for (std::string& dump : dumps) {
        // A run writes to its save, so each starts from a fresh copy; otherwise the second would
        // go on from where the first ended and the dumps could differ for that reason alone.
        std::filesystem::copy_file(dir / "save.db", dir / "run.db",
                                   std::filesystem::copy_options::overwrite_existing);
        Program program(dir,
                        {"--headless", "--frames", "20", "--seed", "9", "--save", dir / "run.db",
                         "--input", script, "--dump-state", dir / "state.json"});
        ASSERT_EQ(program.Wait(), 0) << program.err();
        // A click on a button that is not there is reported but does not fail the run: the exit
        // code above is still 0.
        EXPECT_NE(
            program.err().find(script + ":6: no active button named 'NoSuchButton' at frame 11"),
            std::string::npos)
            << program.err();
        const nlohmann::json state = ReadJson(dir / "state.json");
        EXPECT_EQ(state["frame"], 20);
        EXPECT_EQ(state["scene_loads"].get<int>(), 1);
        ASSERT_TRUE(state["store"].is_object());
        ASSERT_TRUE(state["texts"].is_object());
        // The JSON library keeps the keys of an object sorted, so equal states give equal text
        // whatever order the program wrote them in.
        dump = state.dump();
    }
    EXPECT_EQ(dumps[0], dumps[1]);
    // What the game itself left in the save is its business; the dump must show what the save
    // holds, kinds included.
    SqliteStore after(dir / "run.db");
    // Both runs wrote to the same two paths, so this dump and the save opened above belong to the
    // second run.
    const nlohmann::json state = ReadJson(dir / "state.json");
    after.ForEach([&](const std::string& key, ValueKind kind) {
        // The games service's own keys (the player's name among them) are not the run's.
        if (key == "GamesToken" || key == "GamesName" || key == "GamesBoards") return;
        // Indexed by the number of the ValueKind, so the names have to stay in the order of that
        // enum: 0 is int, 1 real, 2 string.
        const char* kinds[] = {"int", "real", "string"};
        ASSERT_TRUE(state["store"].contains(key)) << key;
        EXPECT_EQ(state["store"][key]["kind"], kinds[static_cast<int>(kind)]) << key;
    });
    // The run may have changed or removed the level, so the dump is compared with what the save
    // holds now, not with the 4 written at the start.
    if (after.HasKey("Level")) {
        EXPECT_EQ(state["store"]["Level"]["value"], after.GetInt("Level"));
    }
}

TEST(Session, AMalformedScriptNamesItsLineAndNothingRuns) {
    TempDir dir;
    const std::string script = dir / "input.txt";
    // The first line is valid and the fault is on the second. That no save exists afterwards shows
    // that the whole script is read before anything is played, not line by line during the run.
    WriteFile(script, "0 press 1 2\n3 jump 4 5\n");
    Program program(dir, {"--headless", "--frames", "5", "--save", dir / "save.db", "--input",
                          script, "--dump-state", dir / "state.json"});
    // The options themselves are well formed, so this is a failure with code 1 and not the 2 of a
    // bad command line.
    EXPECT_EQ(program.Wait(), 1);
    EXPECT_EQ(program.err(), "orbfling: " + script +
                                 ":2: unknown event 'jump' (expected press, move, release, key or "
                                 "click)\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "state.json"));
    EXPECT_FALSE(std::filesystem::exists(dir / "save.db"));
}

TEST(Session, AScreenshotIsAPngOfTheHeadlessScreenWithNoDisplay) {
    TempDir dir;
    const std::string png = dir / "shot.png";
    // No video driver at all: the screenshot needs none.
    Program program(dir, {"--screenshot", png, "--frames", "60", "--save", dir / "save.db"},
                    {"SDL_VIDEODRIVER=none", "DISPLAY=", "WAYLAND_DISPLAY="});
    ASSERT_EQ(program.Wait(), 0) << program.err();
    SDL_Surface* shot = IMG_Load(png.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    // No --size is given, so this is the default screen.
    EXPECT_EQ(shot->w, 540);
    EXPECT_EQ(shot->h, 960);
    // The loader picks the pixel format that suits the file. Converted to RGBA32, each pixel is
    // four bytes in the order red, green, blue, alpha on any machine, which the loop below relies
    // on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    // The sky is dark, but not empty: its stars, orbs and the start screen are light.
    int dark = 0, light = 0;
    const auto* bytes = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        for (int x = 0; x < rgba->w; ++x) {
            // Rows may be padded, so a row starts at a multiple of the pitch and not of the width
            // times 4.
            const uint8_t* p = bytes + y * rgba->pitch + x * 4;
            // The strongest channel decides, not the average: a pure blue of 120 averages 40 but
            // counts as light. Values from 60 to 110 count as neither.
            const int brightest = std::max({p[0], p[1], p[2]});
            if (brightest < 60) ++dark;
            if (brightest > 110) ++light;
        }
    }
    // Six tenths of 540 x 960 is 311040 pixels. Multiplying before dividing keeps the integer
    // arithmetic from rounding the fraction down to 0.
    EXPECT_GT(dark, rgba->w * rgba->h * 6 / 10);
    EXPECT_GT(light, 20);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(shot);
}

TEST(Session, AScreenshotTakesTheSizeItIsGiven) {
    TempDir dir;
    const std::string png = dir / "tall.png";
    // Neither side is the default 540 x 960, and the proportions differ too, so a picture that
    // ignored or only scaled to the option would not pass.
    Program program(dir, {"--screenshot", png, "--size", "390x844", "--save", dir / "save.db"},
                    {"SDL_VIDEODRIVER=none", "DISPLAY=", "WAYLAND_DISPLAY="});
    ASSERT_EQ(program.Wait(), 0) << program.err();
    SDL_Surface* shot = IMG_Load(png.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, 390);
    EXPECT_EQ(shot->h, 844);
    SDL_FreeSurface(shot);
}

TEST(Session, AScreenshotOfFrameZeroIsRefused) {
    TempDir dir;
    // Without frames nothing would have been drawn to save; the request is turned down with the
    // code of a bad option.
    Program program(dir, {"--screenshot", dir / "shot.png", "--frames", "0"});
    EXPECT_EQ(program.Wait(), 2);
    EXPECT_NE(program.err().find("a screenshot needs a frame"), std::string::npos) << program.err();
}

TEST(Session, WithNoDisplayThePlayCommandPlaysOneAutoplayRunAndSaysSo) {
    TempDir dir;
    Program program(dir, {"--frames", "30", "--save", dir / "save.db"},
                    {"SDL_VIDEODRIVER=none", "DISPLAY=", "WAYLAND_DISPLAY="});
    // Falling back to a headless run is a success. The reason goes to stderr and the result to
    // stdout, so a script can read the one without the other.
    ASSERT_EQ(program.Wait(), 0) << program.err();
    EXPECT_NE(program.err().find("orbfling: no display ("), std::string::npos) << program.err();
    EXPECT_NE(program.err().find("playing one autoplay run headless"), std::string::npos);
    const std::string out = program.out();
    EXPECT_NE(out.find("autoplay: "), std::string::npos) << out;
    EXPECT_NE(out.find(" orbs hit, $"), std::string::npos) << out;
    EXPECT_NE(out.find("level "), std::string::npos) << out;
}

TEST(Session, TheWindowLoopRunsItsFramesAndPresentsThem) {
    TempDir dir;
    Program program(
        dir, {"--frames", "5", "--save", dir / "save.db"},
        {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "ORBFLING_REPORT_FIRST_FRAME=1"});
    // SDL's dummy video driver opens a window that shows nowhere, so the real window loop runs on
    // a machine with no screen. The variable set above asks the program to report its first frame.
    ASSERT_EQ(program.Wait(), 0) << program.err();
    EXPECT_NE(program.err().find("orbfling: first frame presented"), std::string::npos)
        << program.err();
}

TEST(Session, AWindowWithoutSoundOrRumbleSaysSoOnceEach) {
    TempDir dir;
    Program program(dir, {"--frames", "3", "--save", dir / "save.db"},
                    {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=no-such-driver"});
    ASSERT_EQ(program.Wait(), 0) << program.err();
    const std::string err = program.err();
    // The reason in the brackets depends on SDL and the machine, so only the fixed text before and
    // after it is compared.
    const std::string silent = "orbfling: no audio device (";
    const size_t at = err.find(silent);
    ASSERT_NE(at, std::string::npos) << err;
    // Searching again from one character further on would find a second report.
    EXPECT_EQ(err.find(silent, at + 1), std::string::npos) << err;
    // The search starts at the opening found above, so the ending has to come after it.
    EXPECT_NE(err.find("); the game runs silent\n", at), std::string::npos) << err;
    EXPECT_NE(err.find("orbfling: no haptic device; vibrations show as a pulse of the view\n"),
              std::string::npos)
        << err;
}

// A disk that fills while the picture is written (a file size limit stands in for it).
TEST(Session, AScreenshotThatCannotBeWrittenFailsAndLeavesNoPicture) {
    TempDir dir;
    const std::string png = dir / "shot.png";
    // The last argument is the file size limit in bytes. The picture needs more than 16384, so the
    // write breaks off part of the way.
    Program program(dir, {"--screenshot", png, "--frames", "2", "--save", dir / "save.db"},
                    {"SDL_VIDEODRIVER=none", "DISPLAY=", "WAYLAND_DISPLAY="}, 16384);
    EXPECT_EQ(program.Wait(), 1);
    EXPECT_NE(program.err().find("cannot write " + png), std::string::npos) << program.err();
    // The part already written has to go as well, or a script that looks for the file would pick
    // up half a picture.
    EXPECT_FALSE(std::filesystem::exists(png));
}

TEST(Session, ADumpOverTheSaveOrADeviceIsRefusedBeforeTheSession) {
    TempDir dir;
    const std::string save = dir / "save.db";
    // The save, a device and a folder. In the first case neither file exists yet, so the clash has
    // to be noticed from the paths. /dev/null would take the dump without an error and lose it,
    // and is refused all the same.
    for (const std::string& dump : {save, std::string("/dev/null"), dir.path().string()}) {
        Program program(dir, {"--headless", "--frames", "5", "--save", save, "--dump-state", dump});
        EXPECT_EQ(program.Wait(), 1) << dump;
        EXPECT_NE(program.err().find("state dump"), std::string::npos) << program.err();
        // The loop shares one save path, so this also makes sure that no earlier case left a save
        // for the next.
        EXPECT_FALSE(std::filesystem::exists(save)) << "the session ran";
    }
}

TEST(Session, AFolderOrADeviceAsInputScriptIsRefused) {
    TempDir dir;
    // /dev/zero never ends: a program that tried to read the script to its end would not return,
    // so the kind of file has to be looked at before reading.
    for (const std::string& script : {dir.path().string(), std::string("/dev/zero")}) {
        Program program(
            dir, {"--headless", "--frames", "5", "--save", dir / "save.db", "--input", script});
        EXPECT_EQ(program.Wait(), 1) << script;
        EXPECT_EQ(program.err(),
                  "orbfling: " + script + ": cannot read the input script (not a regular file)\n");
    }
}

TEST(Session, ARecordingIsTheSameSoundEveryTimeASeedPlays) {
    TempDir dir;
    constexpr int kFrames = 120;
    std::string recordings[2];
    // Each run has a save of its own, so the second does not start with the progress of the first;
    // only the seed and the options are the same.
    for (int run = 0; run < 2; ++run) {
        const std::string wav = dir / ("run" + std::to_string(run) + ".wav");
        Program program(
            dir, {"--headless", "--autoplay", "--frames", std::to_string(kFrames), "--seed", "4",
                  "--save", dir / ("save" + std::to_string(run) + ".db"), "--record-audio", wav});
        ASSERT_EQ(program.Wait(), 0) << program.err();
        recordings[run] = TempDir::Read(wav);
    }
    EXPECT_EQ(recordings[0], recordings[1]);
    const std::string& wav = recordings[0];
    // WAV numbers are little-endian. Each char goes through uint8_t first, since a signed char
    // would turn a byte above 127 negative and fill the upper bits. The sample rate is stored as
    // 44 AC in hex: 0x44 + 0xAC * 256 = 68 + 44032 = 44100.
    const auto u16 = [&](size_t at) {
        return static_cast<unsigned>(static_cast<uint8_t>(wav[at])) |
               static_cast<unsigned>(static_cast<uint8_t>(wav[at + 1])) << 8u;
    };
    const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16u; };
    // The samples start at byte 58, after the name of the data chunk at 50 and its size at 54. The
    // reads below use fixed offsets, so a shorter file must stop the test here.
    ASSERT_GT(wav.size(), 58u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // The RIFF size leaves out the 8 bytes of the chunk's own name and size.
    EXPECT_EQ(u32(4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u16(20), 3u) << "IEEE float";
    EXPECT_EQ(u16(22), 1u) << "mono";
    EXPECT_EQ(u32(24), 44100u);
    ASSERT_EQ(wav.substr(50, 4), "data");
    // Every frame of 1/60 s plays 735 samples.
    const size_t samples = static_cast<size_t>(kFrames) * 735;
    ASSERT_EQ(u32(54), samples * 4);
    ASSERT_EQ(wav.size(), 58 + samples * 4);
    std::vector<float> sound(samples);
    // Copied, not read through a cast pointer, because the bytes of a string at offset 58 need not
    // be aligned for float. The size checks above keep the copy within the file.
    std::memcpy(sound.data(), wav.data() + 58, samples * 4);
    float peak = 0.0f;
    for (float s : sound) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.05f) << "the music plays from the first frames";
    // Floating point samples can go past 1, where a device would clip them, so the mix has to stay
    // below it.
    EXPECT_LT(peak, 1.0f);
}

TEST(Session, ARecordingOutsideTheHeadlessLoopOrOverTheSaveOrOnAFullDiskFails) {
    TempDir dir;
    const std::string save = dir / "save.db", wav = dir / "sound.wav";
    // One refused or failed recording: the options besides --save, the file size limit in bytes (0
    // for none), the exit code and a text that stderr must contain.
    struct Case {
        std::vector<std::string> args;
        rlim_t fileSizeLimit;
        int code;
        std::string says;
    };
    // The first is a wrong combination of options and exits with 2; the others have valid options
    // and fail with 1. In the last, 120 frames need 352800 bytes of samples, far beyond the limit
    // of 16384.
    const Case cases[] = {
        {{"--frames", "5", "--record-audio", wav}, 0, 2, "a recording needs --headless"},
        {{"--headless", "--frames", "5", "--record-audio", save},
         0,
         1,
         "recording: " + save + " is the save"},
        {{"--headless", "--frames", "120", "--record-audio", wav}, 16384, 1, "cannot write " + wav},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--save", save});
        // The first case asks for a window, so the dummy drivers keep it from depending on a
        // screen or sound device should it get that far.
        Program program(dir, args, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
                        c.fileSizeLimit);
        EXPECT_EQ(program.Wait(), c.code) << c.says;
        EXPECT_NE(program.err().find(c.says), std::string::npos) << program.err();
    }
}

TEST(Session, ARecordedRunReplaysHeadlessToTheDumpItsSessionWroteAtTheGameOver) {
    TempDir dir;
    const std::string script = dir / "input.txt";
    // A press in the middle of the 540 x 960 screen, dragged to its right edge and let go.
    WriteFile(script, "2 press 270 480\n3 move 530 480\n8 release 530 480\n");
    Program recording(
        dir, {"--headless", "--frames", "400", "--seed", "3", "--save", dir / "save.db", "--input",
              script, "--record", dir / "run.ofr", "--dump-state", dir / "recorded.json"});
    ASSERT_EQ(recording.Wait(), 0) << recording.err();
    // No seed, script or save is passed: all that the replay needs to reach the same state has to
    // come from the recording.
    Program replay(
        dir, {"--replay", dir / "run.ofr", "--headless", "--dump-state", dir / "replayed.json"});
    ASSERT_EQ(replay.Wait(), 0) << replay.err();
    EXPECT_NE(replay.out().find("replay: game over"), std::string::npos) << replay.out();
    // The parsed dumps are compared as a whole, so a single value that drifted during the replay
    // fails the test.
    EXPECT_EQ(ReadJson(dir / "replayed.json"), ReadJson(dir / "recorded.json"));
    // A replay with nothing else: no seed, no save of its own.
    Program refused(dir, {"--replay", dir / "run.ofr", "--headless", "--seed", "4"});
    EXPECT_EQ(refused.Wait(), 2);
}

// Two copies of the game on one save would write over each other's progress frame by frame:
// the second says so in one line and does not play.
TEST(Session, ASecondCopyOnTheSameSaveSaysSoAndExits) {
    TempDir dir;
    const std::string save = dir / "save.db";
    // Each copy runs in a folder of its own, so the save is the one thing they share.
    TempDir firstDir;
    // With 0 frames the first copy plays until it is signalled and so holds the save for as long
    // as the second needs to run into it.
    Program first(firstDir, {"--headless", "--frames", "0", "--save", save});
    // Held once the save exists: the lock is taken before the save is opened.
    for (int i = 0; i < 600 && !std::filesystem::exists(save); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The wait above gives up after 600 sleeps of 50 ms, 30 s. Without a save there is no proof
    // that the lock is held, and the second copy would have nothing to be refused by.
    ASSERT_TRUE(std::filesystem::exists(save)) << first.err();
    Program second(
        dir, {"--headless", "--frames", "5", "--save", save, "--dump-state", dir / "dump.json"});
    EXPECT_EQ(second.Wait(), 1);
    EXPECT_EQ(second.err(), "orbfling: the save at " + save +
                                " is open in another copy of the game; close that one to play "
                                "here\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "dump.json")) << "the second copy played";
    // Only now may the first copy stop. Waiting for it without the signal would never return, as
    // it has no last frame.
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 0) << first.err();
}
