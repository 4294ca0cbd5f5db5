/*
 * Keeps the name field in step with the name the GamesClient holds. A submitted draft is trimmed
 * and sent, and whatever the outcome, the field is then filled from the client again, with the
 * result in the status text.
 */
#include "services/PlayerNameField.h"

#include "platform/services/GamesClient.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"

// A focused field is left alone, so a draft being typed is not overwritten.
void PlayerNameField::OnEnable() {
    if (TextField* field = Field.get(); field && !field->focused()) ShowServiceName();
}

void PlayerNameField::Start() {
    ShowServiceName();
    if (TextField* field = Field.get())
        field->onSubmit = [self = Ref<PlayerNameField>(this)](const std::string& name) {
            if (self) self->Submit(name);
        };
}

void PlayerNameField::Submit(const std::string& name) {
    const size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos) {
        Say("A name needs at least one letter");
        ShowServiceName();
        return;
    }
    // Cuts blanks at both ends: "  Ann " has its first letter at 2 and its last at 4, so 3
    // characters are kept.
    const std::string trimmed = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    Say("Saving your name...");
    GamesClient::Current().SetPlayerName(
        trimmed, [self = Ref<PlayerNameField>(this)](bool success, const std::string& reason) {
            if (!self) return;
            // Read back after the reply, so the message quotes the client's name rather than the
            // draft.
            const std::string now = GamesClient::Current().PlayerName();
            self->Say(success ? "Saved: the boards show you as " + now
                              : "Not saved: " + (reason.empty() ? "the service refused" : reason));
            self->ShowServiceName();
        });
}

void PlayerNameField::Say(const std::string& words) {
    if (Text* status = Status.get()) status->SetText(words);
}

void PlayerNameField::ShowServiceName() {
    if (TextField* field = Field.get()) field->SetValue(GamesClient::Current().PlayerName());
}
