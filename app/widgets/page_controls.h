#pragma once

#include <functional>

class QLineEdit;
class QToolButton;
class QWidget;

// The white menu button of a page bar ("侧边菜单"); onOpen opens the side menu.
QToolButton* buildSideMenuButton(std::function<void()> onOpen, QWidget* parent = nullptr);
// The back arrow of a page bar ("返回"); a tap runs onBackTap with the page's back callback.
QToolButton* buildBackButton(std::function<void()> onBack, QWidget* parent = nullptr);
// The home button of a page bar ("返回主界面"): a tap shows the score screen again through the
// served MainViewReturn; hidden while none is served.
QToolButton* backToMainAction(QWidget* parent = nullptr);
// The back button's tap handler: calls the page's back callback when it has one.
void onBackTap(const std::function<void()>& onBack);
// Empties a text field and puts the cursor at its start, dropping any unfinished input.
void clearTextInput(QLineEdit* field);

namespace PageControls {
inline constexpr int kIconSize = 24;
}
