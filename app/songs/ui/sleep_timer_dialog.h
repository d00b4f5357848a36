#pragma once

class BottomSheetPanel;
class PlayController;
class QWidget;

// The sheet "定时": minutes after which the app closes, and "取消定时" while a timer runs.
BottomSheetPanel* showSleepTimerDialog(PlayController* controller, QWidget* context = nullptr);
