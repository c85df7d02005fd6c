#include "interface/menu_game.h"

#include "core/board.h"
#include "core/challenger.h"
#include "core/game.h"
#include "core/game_services.h"
#include "core/match_trace.h"
#include "core/utils.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/tween/tween.h"
#include "interface/my_card.h"
#include "interface/ui_bonuses.h"
#include "interface/ui_bonuses_bonus.h"
#include "interface/ui_gauge_battle.h"
#include "interface/ui_questions.h"
#include "interface/ui_rescue.h"
#include "interface/ui_steps.h"
#include "progression/data_manager.h"
#include "services/ads_calls.h"

namespace Pendra {

namespace {
Map* CurrentMap() { return PDBehaviour::GAME ? PDBehaviour::GAME->map.get() : nullptr; }
int CurrentRound() { return PDBehaviour::GAME ? PDBehaviour::GAME->round : 0; }
// The player may leave during their own move only.
bool BackInteractable(const Map* map) { return map && map->IsPlayersMove(); }
// Only a question still waiting for its answer can be skipped: not while the
// buttons shrink after an accepted answer.
bool SkipInteractable(const Map* map) { return map && map->IsAwaitingAnswer() && AdsCalls::IsRewardBasedVideo(); }

// The share of a board's dealt characters that have fallen.
float DroppedShare(const Board* board) {
    if (!board) return 0.0f;
    const std::size_t dealt = board->TrapCount();
    if (dealt == 0) return 0.0f;
    const std::size_t standing = board->StandingCount();
    return 1.0f - static_cast<float>(std::min(standing, dealt)) / static_cast<float>(dealt);
}
}  // namespace

void MenuGame::Awake() {
    PDBehaviour::Awake();
    if (tMessage) tMessage->gameObject().SetActive(false);
    if (tWrongAnswer) tWrongAnswer->gameObject().SetActive(false);
}

void MenuGame::Start() {
    if (bBack) bBack->onClick.AddListener([this] { Quit(); });
    if (bSkip) bSkip->onClick.AddListener([this] { Skip(); });
    InitBonuses();
}

void MenuGame::Display() {
    Utils::SetScreenShown(*this, SCREEN_NAME, true);
    if (gaugeBattle) gaugeBattle->Reset();
}

void MenuGame::Hide() {
    if (myCard) myCard->Hide();
    Utils::SetScreenShown(*this, SCREEN_NAME, false);
}

bool MenuGame::WouldActNow() const {
    // The gauge and the skip button's size only show; the steps and the
    // buttons' states are what the rest of the game reads.
    if (uiSteps && !uiSteps->ShowsStep(CurrentRound())) return true;
    const Map* map = CurrentMap();
    if (bBack && bBack->interactable != BackInteractable(map)) return true;
    return bSkip && bSkip->gameObject().activeSelf() && bSkip->interactable != SkipInteractable(map);
}

void MenuGame::Update() {
    if (uiSteps) {
        uiSteps->Show();
        uiSteps->SetStep(CurrentRound());
    }
    const Map* map = CurrentMap();
    if (bBack) bBack->interactable = BackInteractable(map);
    if (bSkip && bSkip->gameObject().activeSelf()) {
        // The skip button grows and shrinks with the yes and no buttons.
        if (uiQuestion && uiQuestion->answerPlayerYes) {
            bSkip->transform().SetLocalScale(uiQuestion->answerPlayerYes->transform().localScale());
        }
        bSkip->interactable = SkipInteractable(map);
    }
    UpdateGauge();
}

void MenuGame::UpdateGauge() const {
    if (!gaugeBattle) return;
    const Map* map = CurrentMap();
    const Board* player = map ? map->boardPlayer.get() : nullptr;
    const Challenger* challenger = map ? map->challenger.get() : nullptr;
    const Board* opponent = challenger ? challenger->boardChallenger.get() : nullptr;
    gaugeBattle->SetPerColors(DroppedShare(player), DroppedShare(opponent));
}

void MenuGame::Quit() {
    AdsCalls::ShowInterstitial([] {
        const int level = PDBehaviour::DATAMANAGER ? PDBehaviour::DATAMANAGER->GetLevel() : DataManager::DEFAULT_LEVEL;
        GameServices::OnGameFinished(false, level);
        if (Map* map = CurrentMap()) map->SetState(Map::States::Answering);
        if (Game* game = PDBehaviour::GAME.get()) {
            game->SetState(Game::States::Home);
        } else {
            engine::Log::Error("MenuGame: no game to go home to");
        }
    });
}

void MenuGame::Skip() {
    const Map* asked = CurrentMap();
    if (!asked || !asked->IsAwaitingAnswer()) return;
    const int exchange = asked->exchange();
    AdsCalls::ShowRewarded([self = engine::Ref<MenuGame>(this), exchange](bool done) {
        MenuGame* hud = self.get();
        if (!done || !hud) return;
        Map* map = CurrentMap();
        // The ad froze the match, so the question still waits; anything else
        // means the skip belongs to a question that is gone.
        if (!map || map->exchange() != exchange || !map->IsAwaitingAnswer()) {
            engine::Log::Info("MenuGame: the skip came after its question; nothing skipped");
            return;
        }
        if (hud->myCard) hud->myCard->Hide();
        if (hud->uiQuestion) hud->uiQuestion->HideAnswer();
        map->SkipChallengerQuestion();
    });
}

void MenuGame::ShowMessage(const std::string& msg, std::function<void()> a, float delay) {
    if (!tMessage) {
        engine::Log::Error("MenuGame: no message line for " + msg);
        return;
    }
    engine::Text& line = *tMessage;
    // One message at a time: a second one is dropped with its callback.
    if (line.gameObject().activeSelf()) return;
    line.text = msg;
    line.gameObject().SetActive(true);
    line.transform().SetLocalScale(glm::vec3(0.0f));
    line.color.a = 0.0f;
    engine::Trace::Emit(MatchTrace::MESSAGE, [&] { return engine::TraceFields{{"text", msg}}; });
    line.transform().DOScale(glm::vec3(1.0f), MESSAGE_SCALE_TIME).SetEase(engine::Ease::OutBounce);
    const engine::Ref<engine::Text> shown(line);
    line.DOFade(1.0f, MESSAGE_FADE_IN_TIME).OnComplete([shown, delay, a = std::move(a)] {
        engine::Text* text = shown.get();
        if (!text) return;
        text->DOFade(0.0f, MESSAGE_FADE_OUT_TIME).SetDelay(delay).OnComplete([shown, a] {
            if (engine::Text* done = shown.get()) done->gameObject().SetActive(false);
            if (a) a();
        });
    });
}

void MenuGame::WrongAnswer() {
    ShowWrongAnswerLine();
    if (!iWrongAnswer) {
        engine::Log::Error("MenuGame: no wrong-answer flash");
        return;
    }
    const engine::Ref<engine::ui::Image> flash(*iWrongAnswer);
    iWrongAnswer->DOFade(1.0f, WRONG_FLASH_TIME).SetLoops(2, engine::LoopType::Restart).OnComplete([flash] {
        if (engine::ui::Image* image = flash.get()) image->DOFade(0.0f, WRONG_FLASH_TIME);
    });
}

void MenuGame::ShowWrongAnswerLine() {
    engine::Text* line = tWrongAnswer.get();
    if (!line) return;
    const std::string text = GameServices::GetString(WRONG_ANSWER_TEXT);
    line->text = text;
    engine::Trace::Emit(MatchTrace::MESSAGE, [&] { return engine::TraceFields{{"text", text}}; });
    // A second lie while the line shows starts it over.
    engine::DOTween::Kill(line->gameObject(), false);
    line->gameObject().SetActive(true);
    line->color.a = 0.0f;
    const engine::Ref<engine::Text> shown(*line);
    line->DOFade(1.0f, WRONG_FLASH_TIME).OnComplete([shown] {
        engine::Text* faded = shown.get();
        if (!faded) return;
        faded->DOFade(0.0f, WRONG_FLASH_TIME).SetDelay(WRONG_LINE_TIME).OnComplete([shown] {
            if (engine::Text* done = shown.get()) done->gameObject().SetActive(false);
        });
    });
}

void MenuGame::ShowRescue(std::function<void(bool)> callback) {
    if (UIRescue* panel = rescue.get()) {
        panel->Show(std::move(callback));
        return;
    }
    engine::Log::Error("MenuGame: no rescue panel; the offer counts as declined");
    if (callback) callback(false);
}

void MenuGame::MapStateUpdate(Map::States state) {
    if (bonuses) bonuses->gameObject().SetActive(state == Map::States::Answering);
    if (uiQuestion) uiQuestion->MapStateUpdate(state);
}

void MenuGame::InitBonuses() {
    if (!bonuses) {
        engine::Log::Error("MenuGame: no bonuses bar");
        return;
    }
    bonuses->action = [](UIBonusesBonus& bonus) { return ApplyBonus(bonus); };
    bonuses->canUse = [](const UIBonusesBonus&) {
        const Map* map = CurrentMap();
        return map && map->IsPlayersMove();
    };
    const engine::Ref<MenuGame> self(*this);
    bonuses->hintsCovered = [self] {
        const MenuGame* menu = self.get();
        const UIRescue* panel = menu ? menu->rescue.get() : nullptr;
        return panel && panel->gameObject().activeInHierarchy();
    };
}

bool MenuGame::ApplyBonus(const UIBonusesBonus& bonus) {
    Map* map = CurrentMap();
    const std::string& key = bonus.resource().key;
    if (!map) {
        engine::Log::Error("MenuGame: no match for the bonus " + key);
        return false;
    }
    // The take animation outlasts a quick question tap: once the player's
    // move is over, a half drop or fresh questions would cut into the running
    // exchange, so the match refuses the bonus and the bar gives it back.
    if (!map->IsPlayersMove()) return false;
    // Traced before its effect, so the fresh offers or the half drop follow it.
    const int choices = map->numberOfChoices + (key == "life" ? 1 : 0);
    engine::Trace::Emit("bonus_use", [&] { return engine::TraceFields{{"key", key}, {"choices", choices}}; });
    if (key == "life") {
        map->UseLife();
    } else if (key == "half") {
        map->UseHalf();
    } else if (key == "reload") {
        map->UseReload();
    }
    return true;
}

}  // namespace Pendra
