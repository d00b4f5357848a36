#pragma once

class BottomSheetPanel;
class SleepTimer;
class QWidget;

// The sheet "定时": minutes after which the app closes, and "取消定时" while a timer runs.
BottomSheetPanel* showSleepTimerDialog(SleepTimer* timer, QWidget* context = nullptr);
