#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace kelpmoor::runtime::services {
class TapTapAuthComplianceService;
}
namespace kelpmoor::ui::views {
class StartupGateView;
}

namespace kelpmoor::core {

// The one component of the boot scene. When created it shows the gate screen, loads the content
// and the saved game (or starts a new one), publishes them in the project context, runs the
// login and compliance gate and, when the gate lets the player in, loads the main scene.
// Refusals and failures leave the app on the gate screen with a status line; a save that the
// device would not read leaves it there with a retry button.
class Bootstrapper final : public engine::Component {
  public:
    static constexpr const char* PreparingStatus = "正在准备避难所...";
    static constexpr const char* EnteringStatus = "正在进入避难所...";
    static constexpr const char* RefusedStatus = "暂时无法进入游戏，请稍后重试";
    static constexpr const char* FailedStatus = "启动失败，请重新打开游戏";
    static constexpr const char* SaveReadFailedStatus = "存档读取失败";
    static constexpr const char* RefusedWarning =
        "[TapTap] Player did not pass login/compliance gate; main scene will not load.";

    enum class Phase { NotStarted, WaitingForGate, EnteringGame, Refused, Failed, SaveReadFailed };

    const char* TypeName() const override { return "Bootstrapper"; }
    void VisitFields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;

    std::string mainSceneName = "MainScene";
    bool enableTapTapComplianceGate = true;
    // Kept for authored boot scenes; this build has no editor to skip the gate in.
    bool skipTapTapGateInEditor = true;
    engine::Ref<ui::views::StartupGateView> startupGateView;
    // Once the gate lets the player in, what happens while pictures decoded ahead are still
    // decoding (for at most MaxPictureHoldSeconds): the main scene's load would otherwise wait
    // for them in one long frame. A window holds the gate screen up, drawing on; a headless run
    // waits at once, so that it takes the same frames every time.
    enum class PictureWait { None, HoldGate, Block };
    PictureWait pictureWait = PictureWait::None;
    // Whether pictures decoded ahead are still decoding; empty: the engine's answer. A test
    // holds the gate screen with it for as long as it wants.
    std::function<bool()> picturesPending;
    static constexpr double MaxPictureHoldSeconds = 1.5;

    // Answers once, on the main thread: whether the player may enter, or the error that failed
    // the gate.
    void CanEnterGameAsync(std::function<void(bool canEnter)> onResult,
                           std::function<void(const std::string& error)> onError);

    Phase CurrentPhase() const { return phase_; }
    // Let in, and holding the gate screen until the pictures decoded ahead are done.
    bool HoldingForPictures() const { return holding_; }
    // Why start-up failed (empty unless the phase is Failed or SaveReadFailed).
    const std::string& FailureReason() const { return failureReason_; }

  private:
    void RunStartup();
    void LoadAndAskGate();
    // The gate's retry after the save could not be read.
    void RetrySaveRead();
    void OnGateAnswered(bool canEnter);
    void EnterGame();
    bool PicturesPending() const;
    void Fail(const std::string& error);
    void ShowStatus(const std::string& message);

    bool started_ = false;
    bool holding_ = false;
    std::chrono::steady_clock::time_point holdStart_;
    Phase phase_ = Phase::NotStarted;
    std::string failureReason_;
    std::shared_ptr<runtime::services::TapTapAuthComplianceService> authService_;
};

}  // namespace kelpmoor::core
