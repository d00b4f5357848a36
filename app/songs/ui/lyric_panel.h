/*
 * Declares a panel that mirrors a LyricInfoController: the build functions create the widgets
 * once, the show functions copy state into them, and the accessors hand out the widgets
 * themselves, which the panel's widget tree owns.
 */
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "app/songs/lyric_info_controller.h"
class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;

// The LRC editor panel of the right-hand area: stamp buttons and the title over the text,
// the player's slider and buttons, "校对完成" for auditors and "上传" below.
class LyricPanel : public QWidget
{
    Q_OBJECT
public:
    // Resolution of the slider: one step is a thousandth of the song, and both seeking and showing
    // progress divide or multiply by it.
    static constexpr int kSliderSteps = 1000;

    LyricPanel(LyricInfoController* controller, std::function<void()> close, QWidget* parent = nullptr);

    LyricInfoController* controller() const { return m_controller; }
    QPlainTextEdit* textField() const { return m_text; }
    QAbstractButton* addTagButton() const { return m_addTag; }
    QAbstractButton* removeTagButton() const { return m_removeTag; }
    QAbstractButton* playButton() const { return m_play; }
    QAbstractButton* nextTagButton() const { return m_nextTag; }
    QPushButton* checkButton() const { return m_check; }
    QPushButton* uploadButton() const { return m_upload; }
    QAbstractButton* menuButton() const { return m_menu; }
    QSlider* slider() const { return m_slider; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* creditLabel() const { return m_credit; }

private:
    QWidget* buildToolbar();
    QWidget* buildBar();
    void showText();
    void showSelection();
    void showInfo();
    void showPlayer();
    void showButtons();

    // Not owned; the pointer turns null when the controller is destroyed.
    QPointer<LyricInfoController> m_controller;
    // Called when the menu's exit entry is chosen; may be empty.
    std::function<void()> m_close;
    QPlainTextEdit* m_text = nullptr;
    QAbstractButton* m_addTag = nullptr;
    QAbstractButton* m_removeTag = nullptr;
    QAbstractButton* m_refresh = nullptr;
    QAbstractButton* m_menu = nullptr;
    QAbstractButton* m_play = nullptr;
    QAbstractButton* m_nextTag = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_upload = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_credit = nullptr;
    // True only while the panel itself sets the text or the selection; the editor's change
    // handlers then report nothing to the controller.
    bool m_applying = false;
};
