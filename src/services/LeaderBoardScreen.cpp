/*
 * Draws the ranks board from pages fetched through the GamesClient. Opening, a tab press or a
 * fresh sign-in leads to Load, whose reply goes through Loaded into a page kept per tab; Show then
 * fills the rows from that page, sets the status words and has Layout size the card. Show redraws
 * from the stored state alone, so a change to the state, the page or the watch message is set
 * first and Show called after. Board fetches and replay fetches share one request counter, so
 * starting either makes the reply of an earlier one count for nothing.
 */
#include "services/LeaderBoardScreen.h"

#include <fmt/format.h>

#include <ctime>

#include "game/DailyRun.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/LeaderBoard.h"
#include "services/WatchRequest.h"

namespace {

// Canvas units, from the card's top down.
constexpr float kWidth = 920;
// Used three times in the card's height: above the title, between the last row and the close
// button, and below that button.
constexpr float kPad = 40;
constexpr float kTitle = 100;
constexpr float kTabs = 100;
constexpr float kStatus = 100;
constexpr float kRow = 70;
constexpr float kGapRow = 50;
constexpr float kClose = 120;

constexpr glm::vec4 kTabOn{0.32f, 0.56f, 0.98f, 1.0f};
constexpr glm::vec4 kTabOff{0.14f, 0.17f, 0.33f, 1.0f};
constexpr glm::vec4 kSelf{1.0f, 0.82f, 0.36f, 1.0f};
constexpr glm::vec4 kOther{0.92f, 0.94f, 1.0f, 1.0f};

// The slot of a tab in pages_, have_ and Tabs alike, so the scene must put the all-time button
// first in Tabs.
size_t Index(LeaderBoardScreen::Tab tab) { return tab == LeaderBoardScreen::Tab::AllTime ? 0 : 1; }

// Seconds since the epoch as local day and time, such as "05 Mar, 14:30".
std::string Clock(int64_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d %b, %H:%M", &local);
    return text;
}

// Takes y as the top edge of the next band and leaves it at the band's bottom edge: with y at 530
// and a height of 100 the centre goes to 480 and y becomes 430. Width and horizontal position stay
// as the scene set them. A null object takes up no space.
void Place(GameObject* o, float height, float& y) {
    if (!o) return;
    if (auto* rect = o->GetComponent<RectTransform>()) {
        glm::vec2 size = rect->sizeDelta();
        size.y = height;
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition({rect->anchoredPosition().x, y - height / 2.0f});
    }
    y -= height;
}

}  // namespace

Ref<LeaderBoardScreen> LeaderBoardScreen::live;

void LeaderBoardScreen::Awake() { live = this; }

// Today's id is worked out anew on each call, so a fetch after the date changes asks for the new
// day's board.
std::string LeaderBoardScreen::BoardId(Tab tab) {
    return tab == Tab::AllTime ? LeaderBoard::leaderboard_highest_level
                               : DailyRun::BoardId(DailyRun::Today());
}

bool LeaderBoardScreen::open() const {
    const GameObject* panel = Panel.get();
    return panel && panel->activeSelf();
}

void LeaderBoardScreen::Update() {
    const bool signedIn = GamesClient::Current().IsAuthenticated();
    // signedIn_ starts at -1, which equals neither 0 nor 1, so the first frame always sets the
    // label.
    if ((signedIn ? 1 : 0) == signedIn_) return;
    signedIn_ = signedIn ? 1 : 0;
    if (Text* label = LoginLabel.get())
        label->SetText(signedIn ? "Sign out of the leaderboard" : "Sign in to the leaderboard");
    // Signed out while the board shows: it says so instead of going on with a board it may no
    // longer fetch; signed in again, it fetches.
    if (open()) {
        if (signedIn) {
            Load();
        } else {
            state_ = State::SignedOut;
            Show();
        }
    }
}

void LeaderBoardScreen::Open() {
    if (GameObject* panel = Panel.get()) panel->SetActive(true);
    Load();
}

void LeaderBoardScreen::Close() {
    // Replies still under way find another number and leave the closed screen alone.
    ++request_;
    if (GameObject* panel = Panel.get()) panel->SetActive(false);
}

void LeaderBoardScreen::ShowTab(Tab tab) {
    // Pressing the tab already shown does nothing, except after a failure, when it serves as a
    // retry.
    if (tab == tab_ && state_ != State::Failed) return;
    tab_ = tab;
    Load();
}

void LeaderBoardScreen::Load() {
    // A message about a run belongs to the board it was asked from, and would otherwise hide the
    // loading text.
    watching_.clear();
    GamesClient& client = GamesClient::Current();
    if (!client.IsAuthenticated()) {
        state_ = State::SignedOut;
        Show();
        return;
    }
    state_ = State::Loading;
    const int request = ++request_;
    // Drawn before the call goes out, so that a reply arriving at once is not painted over by the
    // loading state.
    Show();
    client.LoadBoard(BoardId(tab_), kTop, kRadius,
                     [self = Ref<LeaderBoardScreen>(this), request](
                         bool success, const BoardPage& page, const std::string& reason) {
                         if (self && self->request_ == request) self->Loaded(success, page, reason);
                     });
}

void LeaderBoardScreen::Loaded(bool success, const BoardPage& page, const std::string& reason) {
    const size_t i = Index(tab_);
    reason_ = reason;
    const bool rows = !page.top.empty() || !page.around.empty();
    // A failure that still brings the last page keeps it on screen, marked as old.
    if (success || (page.stale && rows)) {
        pages_[i] = page;
        have_[i] = true;
    }
    // The state is Failed even when an old page was kept; Words tells the two cases apart by the
    // page's rows and time.
    state_ = success ? State::Shown : State::Failed;
    Show();
}

std::string LeaderBoardScreen::Words() const {
    // News of a run being fetched takes precedence over the board's own state, but not over being
    // signed out.
    if (!watching_.empty() && state_ != State::SignedOut) return watching_;
    const size_t i = Index(tab_);
    const BoardPage& page = pages_[i];
    const bool rows = have_[i] && (!page.top.empty() || !page.around.empty());
    const std::string why = reason_.empty() ? "" : " (" + reason_ + ")";
    switch (state_) {
        case State::SignedOut:
            return "Signed out: sign in from Settings to see the ranks";
        case State::Loading:
            return "Loading the board...";
        case State::Failed:
            if (rows && page.fetchedAt > 0)
                return "Offline: the board as of " + Clock(page.fetchedAt) + why;
            return "The board could not be loaded" + why;
        case State::Shown:
            break;
    }
    // A successful reply can still carry a stale page, and its age is shown then too.
    if (page.stale) return "Offline: the board as of " + Clock(page.fetchedAt);
    if (!rows)
        return tab_ == Tab::AllTime
                   ? "No one is on this board yet: beat your best level to be the first"
                   : "No one has played today's run yet: press Daily to be the first";
    if (page.around.empty())
        return tab_ == Tab::AllTime ? "Beat your best level to get on this board"
                                    : "Play today's run to get on this board";
    // Empty words make Layout hide the status band and close up its space.
    return "";
}

// Row views are reused for whichever entry lands on them, so both colours and all three switches
// are set each time, off as well as on.
void LeaderBoardScreen::FillRow(RowView& view, const BoardRow& row) {
    const glm::vec4 colour = row.self ? kSelf : kOther;
    if (Text* t = view.rank.get()) {
        t->SetText(fmt::format("{}.", row.rank));
        t->SetColour(colour);
    }
    if (Text* t = view.name.get()) {
        t->SetText(row.name.empty() ? "(no name)" : row.name);
        t->SetColour(colour);
    }
    if (Text* t = view.level.get()) {
        t->SetText(fmt::format("Level {}", row.level));
        t->SetColour(colour);
    }
    if (GameObject* mark = view.verified.get()) mark->SetActive(row.verified);
    if (Image* lit = view.highlight.get()) lit->gameObject().SetActive(row.self);
    if (Button* watch = view.watch.get())
        watch->gameObject().SetActive(WatchRequest::supported && !row.playerId.empty());
}

void LeaderBoardScreen::Watch(int row) {
    // The row is a position on screen counted from 0, not a rank.
    if (row < 0 || row >= kRows) return;
    const BoardRow& who = shown_[static_cast<size_t>(row)];
    if (who.playerId.empty()) return;
    // Copied because shown_ may hold other entries by the time the reply comes.
    const std::string name = who.name.empty() ? "this player" : who.name;
    watching_ = "Fetching " + name + "'s run...";
    Show();
    const int request = ++request_;
    GamesClient::Current().LoadReplay(
        BoardId(tab_), who.playerId,
        [self = Ref<LeaderBoardScreen>(this), request, name](
            bool success, const std::string& replay, const std::string& reason) {
            if (!self || self->request_ != request) return;
            // A success without any bytes has nothing to play and is reported as a failure.
            if (success && !replay.empty()) {
                self->watching_.clear();
                WatchRequest::Ask(replay);
                return;
            }
            self->watching_ = name + "'s run cannot be watched: " +
                              (reason.empty() ? "the service sent no recording" : reason);
            self->Show();
        });
}

void LeaderBoardScreen::Show() {
    for (size_t t = 0; t < Tabs.size(); ++t)
        if (Button* b = Tabs[t].get())
            if (Image* face = b->GetComponent<Image>())
                face->SetColour(t == Index(tab_) ? kTabOn : kTabOff);
    const size_t i = Index(tab_);
    const BoardPage& page = pages_[i];
    int shown = 0;
    int best = 0;
    bool gap = false;
    // Nothing of a board shows signed out; while loading, the tab's last page stays.
    if (state_ != State::SignedOut && have_[i]) {
        for (const BoardRow& row : page.top) {
            if (shown >= kTop) break;
            shown_[static_cast<size_t>(shown)] = row;
            FillRow(Rows[static_cast<size_t>(shown++)], row);
        }
        best = shown;
        // Ranks up to this one are already listed and are skipped among the neighbours. With ten
        // best ending at rank 10, neighbours 10 to 14 add 11 to 14 without a gap, since 11 is not
        // above 10 + 1; neighbours 12 to 16 are all added, after a gap.
        const int64_t lastBest = best > 0 ? page.top[static_cast<size_t>(best) - 1].rank : 0;
        for (const BoardRow& row : page.around) {
            if (row.rank <= lastBest || shown >= kRows) continue;
            // Neighbours whose ranks follow the best directly need no gap.
            if (shown == best) gap = best > 0 && row.rank > lastBest + 1;
            shown_[static_cast<size_t>(shown)] = row;
            FillRow(Rows[static_cast<size_t>(shown++)], row);
        }
    }
    for (int r = 0; r < kRows; ++r)
        if (GameObject* o = Rows[static_cast<size_t>(r)].object.get()) o->SetActive(r < shown);
    // Set before Layout, which reads this text back to decide whether the status band is there.
    if (Text* status = Status.get()) status->SetText(Words());
    Layout(shown, best, gap);
}

void LeaderBoardScreen::Layout(int rows, int best, bool gap) {
    const bool status = Status && !Status->text().empty();
    // Must add up the same bands that are placed below. Ten rows with no status and no gap give 40
    // + 100 + 100 + 700 + 40 + 120 + 40 = 1140.
    const float height = kPad + kTitle + kTabs + (status ? kStatus : 0.0f) +
                         kRow * static_cast<float>(rows) + (gap ? kGapRow : 0.0f) + kPad + kClose +
                         kPad;
    if (RectTransform* card = Card.get()) card->SetSizeDelta({kWidth, height});
    // Positions count from the card's middle, so the top edge lies at half the height.
    float y = height / 2.0f - kPad;
    Place(Title ? &Title->gameObject() : nullptr, kTitle, y);
    const float tabsY = y;
    for (const Ref<Button>& b : Tabs) {
        // The tabs stand side by side, so each starts from its own copy of the same top edge; y
        // then moves down once for both.
        float at = tabsY;
        Place(b ? &b->gameObject() : nullptr, kTabs - 20.0f, at);
    }
    y -= kTabs;
    if (GameObject* s = Status ? &Status->gameObject() : nullptr) {
        s->SetActive(status);
        if (status) Place(s, kStatus, y);
    }
    // The gap sits where the ten best end.
    int placed = 0;
    for (; placed < best; ++placed) Place(Rows[static_cast<size_t>(placed)].object.get(), kRow, y);
    if (GameObject* g = Gap.get()) {
        g->SetActive(gap);
        if (gap) Place(g, kGapRow, y);
    }
    // Carries on from the count the first loop reached, so the neighbours follow below the gap.
    for (; placed < rows; ++placed) Place(Rows[static_cast<size_t>(placed)].object.get(), kRow, y);
    y -= kPad;
    if (RectTransform* close = CloseButton.get()) Place(&close->gameObject(), kClose, y);
}
