#include "ui/SettingsManager.h"

#include <fmt/format.h>

#include <utility>

#include "common/SaveKeys.h"
#include "common/SaveManager.h"
#include "platform/device/DebugLog.h"
#include "platform/render/PostVolume.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/AudioManager.h"
#include "ui/UiManager.h"

namespace {

// The volume every sound gets at each level, from 0 up.
constexpr float kVolumes[] = {0.0f, 0.2f, 0.5f, 1.0f};

// Both tool-tip methods register under this one id, so each handler takes the place of the other.
constexpr std::string_view kToolTipHandler = "ToolTip";

// `value` when it lies in [low, high]; otherwise `fallback`, said in one line naming the key.
int InRange(std::string_view key, int value, int low, int high, int fallback) {
    if (value >= low && value <= high) return value;
    Debug::Log(fmt::format("Settings: saved \"{}\" {} is outside {} to {}; {} is used", key, value,
                           low, high, fallback));
    return fallback;
}

void Show(GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void SettingsManager::Start() {
    if (GameObject* gv = GV.get()) volume_ = gv->GetComponent<PostVolume>();
    KeyValueStore& store = KeyValueStore::Current();
    // A value no settings control could have saved (an old or edited save) would leave the tip
    // toggle without an action, and Apply would save that dead state again.
    const int tools = store.HasKey(SaveKeys::Tools)
                          ? InRange(SaveKeys::Tools, SaveManager::GetInt(SaveKeys::Tools), 1, 2, 1)
                          : 1;
    if (tools == 1)
        OpenObjectList();
    else
        CloseObjectList();
    // The volume buttons step by one and stop only at exactly 0 and 3.
    if (store.HasKey(SaveKeys::volumeRocker)) {
        const int saved = SaveManager::GetInt(SaveKeys::volumeRocker);
        volumeRocker = InRange(SaveKeys::volumeRocker, saved, 0, 3, saved < 0 ? 0 : 3);
    }
    if (store.HasKey(SaveKeys::preference)) prefrence = SaveManager::GetInt(SaveKeys::preference);
}

void SettingsManager::Update() {
    if (volumeRocker >= 0 && volumeRocker <= 3) {
        Show(rocker3.get(), volumeRocker >= 3);
        Show(rocker2.get(), volumeRocker >= 2);
        Show(rocker1.get(), volumeRocker >= 1);
        if (AudioManager* audio = AudioManager::instance.get())
            audio->VolumeControl(kVolumes[volumeRocker]);
    }
    if (prefrence == 1)
        LowEnd();
    else if (prefrence == 2)
        HighEnd();
    ShowPreference();
}

void SettingsManager::ShowPreference() {
    if (prefrence == shownPreference_) return;
    shownPreference_ = prefrence;
    // The chosen look in the accent, with a bright label; the other as a plain card.
    constexpr glm::vec4 kChosen{0.25f, 0.55f, 1.0f, 1.0f};
    constexpr glm::vec4 kPlain{0.14f, 0.17f, 0.33f, 1.0f};
    const std::pair<Button*, int> buttons[] = {{LowEndButton.get(), 1}, {HighEndButton.get(), 2}};
    for (auto [button, value] : buttons) {
        if (!button) continue;
        if (Image* face = button->GetComponent<Image>())
            face->SetColour(prefrence == value ? kChosen : kPlain);
    }
}

void SettingsManager::bottonPressed() {
    if (UiManager* ui = UiManager::instance.get()) ui->PlayMenuSound();
    SetLabel(CloseButton.get(), "Apply");
    isabuttonpressed = true;
}

void SettingsManager::VolumeDown() {
    // Changes just the field; the next Update makes it visible and audible.
    if (volumeRocker != 0) volumeRocker -= 1;
}

void SettingsManager::VolumeUp() {
    if (volumeRocker != 3) volumeRocker += 1;
}

void SettingsManager::LowEnd() {
    prefrence = 1;
    SetWeight(0.1f);
}

void SettingsManager::HighEnd() {
    prefrence = 2;
    SetWeight(0.5f);
}

void SettingsManager::OpenObjectList() {
    Tool = 1;
    UiManager* ui = UiManager::instance.get();
    if (ui) {
        ui->PlayMenuSound();
        Show(ui->ObjectList.get(), true);
    }
    if (Button* toggle = CloseToolTip.get())
        toggle->SetHandler(kToolTipHandler, [self = Ref<SettingsManager>(this)] {
            if (self) self->CloseObjectList();
        });
    SetLabel(CloseToolTip.get(), "Close The Tool Tips");
}

void SettingsManager::CloseObjectList() {
    Tool = 2;
    if (UiManager* ui = UiManager::instance.get()) Show(ui->ObjectList.get(), false);
    if (Button* toggle = CloseToolTip.get())
        toggle->SetHandler(kToolTipHandler, [self = Ref<SettingsManager>(this)] {
            if (self) self->OpenObjectList();
        });
    SetLabel(CloseToolTip.get(), "Open The Tool Tips");
}

void SettingsManager::Apply() {
    // The three values are saved together, whichever control was pressed; without a press the
    // store keeps its old ones.
    if (isabuttonpressed) {
        SaveManager::SaveInt(SaveKeys::volumeRocker, volumeRocker);
        SaveManager::SaveInt(SaveKeys::preference, prefrence);
        SaveManager::SaveInt(SaveKeys::Tools, Tool);
    }
    if (UiManager* ui = UiManager::instance.get()) ui->SettingsOpenClose(false);
}

void SettingsManager::SetWeight(float weight) {
    // Found in Start, since the weight is set every frame; a press before Start looks it up.
    if (!volume_)
        if (GameObject* gv = GV.get()) volume_ = gv->GetComponent<PostVolume>();
    if (PostVolume* volume = volume_.get()) volume->SetWeight(weight);
}

void SettingsManager::SetLabel(Button* button, std::string_view text) {
    if (!button) return;
    if (Text* label = button->GetComponentInChildren<Text>(true)) label->SetText(text);
}
