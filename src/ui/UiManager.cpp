#include "ui/UiManager.h"

#include <fmt/format.h>

#include "game/SaveManager.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Text.h"
#include "ui/AudioManager.h"

Ref<UiManager> UiManager::instance;

void UiManager::Awake() {
    if (!instance) instance = this;
}

void UiManager::Start() {
    UpdateCurrency();
    if (GameObject* reward = RewardObject.get()) reward->SetActive(false);
}

void UiManager::Play(GameObject* object, const char* state) {
    if (!object) return;
    if (Animator* animator = object->GetComponent<Animator>()) animator->Play(state);
}

void UiManager::PlayMenuSound() {
    if (AudioManager* audio = AudioManager::instance.get()) audio->Play("Menu");
}

void UiManager::UpdateCurrency() {
    if (Text* text = CurrencyText.get()) text->SetText(fmt::format("${:.2f}", SaveManager::GetFloat("Currency")));
}

void UiManager::LaunchTextUpdate(int Amount) {
    if (Amount == shownLaunches_) return;
    if (Text* text = LaunchText.get()) {
        text->SetText(fmt::format("X{}", Amount));
        shownLaunches_ = Amount;
    }
}

void UiManager::LevelUp(float XP) {
    // {} is the shortest form that reads back exactly: 7 shows as "7", 7.5 as "7.5".
    if (Text* text = LevelText.get()) text->SetText(fmt::format("Level: {}", XP));
}

void UiManager::PointerONorOff(bool OffOn) {
    if (GameObject* pointer = Pointer.get()) pointer->SetActive(OffOn);
}

void UiManager::CSM(float Time) {
    Play(Gameinfo.get(), "GameinfoDown");
    Play(GameStartPanel.get(), "GameStartClose");
    // Called every frame of the run: once the panel is gone another closing routine could
    // only hide it again, so none is started.
    GameObject* panel = GameStartPanel.get();
    if (panel && panel->activeSelf()) StartRoutine(CloseStartMenu(Time));
}

Routine UiManager::CloseStartMenu(float time) {
    co_await WaitSeconds{time};
    if (GameObject* panel = GameStartPanel.get()) panel->SetActive(false);
}

void UiManager::Gameover() {
    if (GameObject* info = Gameinfo.get()) info->SetActive(false);
    if (GameObject* board = GameoverPanel.get()) board->SetActive(true);
}
