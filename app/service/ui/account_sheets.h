#pragma once

#include "app/service/account_controller.h"

class BottomSheetPanel;
class QWidget;

// The account sheets that carry a form of their own. Each reads and writes the controller's
// inputs and closes when the controller's operation answers true. Enter in the last field
// presses the action, so a second Enter while the first is on its way does nothing.
namespace AccountSheets {
BottomSheetPanel* openRegistrationSheet(AccountController* controller, QWidget* context = nullptr);
// Null when no account is loaded.
BottomSheetPanel* openProfileSheet(AccountController* controller, QWidget* context = nullptr);
BottomSheetPanel* openPhoneSheet(AccountController* controller, AccountController::PhoneSheetMode mode,
                                 QWidget* context = nullptr);
// Null when no account is loaded.
BottomSheetPanel* openPasswordSheet(AccountController* controller, QWidget* context = nullptr);
} // namespace AccountSheets
