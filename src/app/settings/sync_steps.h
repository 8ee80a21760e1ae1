// The sync operation's step codes that the settings window and the
// encryption modal tell apart, and which encryption sub-page draws a step.
#pragma once

#include <cstdint>

#include "app/shell/git_host.h"

namespace app::settings {

inline constexpr std::uint8_t kStepIdle = 0;
inline constexpr std::uint8_t kStepRunning = 4;
inline constexpr std::uint8_t kStepEncryptForm = 7;
inline constexpr std::uint8_t kStepUnlockForm = 8;
inline constexpr std::uint8_t kStepWorking = 9;
inline constexpr std::uint8_t kStepRecoveryKey = 10;
inline constexpr std::uint8_t kStepChangePassword = 11;
inline constexpr std::uint8_t kStepResetForm = 12;
inline constexpr std::uint8_t kStepConfirmTurnOff = 13;

// Sub-pages of the Sync page: 0 overview, 1 set-up, 2 change password,
// 3 reset, 4 none.
inline constexpr std::uint8_t kOverview = 0;
inline constexpr std::uint8_t kSetUpPage = 1;
inline constexpr std::uint8_t kChangePasswordPage = 2;
inline constexpr std::uint8_t kResetPage = 3;

constexpr bool is_encryption_step(std::uint8_t step) { return step >= 7 && step <= 13; }

}  // namespace app::settings
