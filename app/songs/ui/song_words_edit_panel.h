#pragma once

#include "app/songs/song_words_edit_controller.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The song-words editor of the right-hand area: the book's count of scores without words over
// the text field, the type size buttons, "校对完成" in proof mode, "上传" and "下一首".
class SongWordsEditPanel : public QWidget
{
    Q_OBJECT
public:
    SongWordsEditPanel(SongWordsEditController* controller, std::function<void()> close,
                       QWidget* parent = nullptr);

    // The hint of the empty field: how to type the words, then where to ask.
    static QString guidance();

    QPlainTextEdit* textField() const { return m_text; }
    QLabel* headerLabel() const { return m_header; }
    QPushButton* uploadButton() const { return m_upload; }
    QPushButton* checkButton() const { return m_check; }
    QPushButton* nextButton() const { return m_next; }
    QAbstractButton* menuButton() const { return m_menu; }

private:
    void showText();
    void showState();

    QPointer<SongWordsEditController> m_controller;
    std::function<void()> m_close;
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_header = nullptr;
    QLabel* m_credit = nullptr;
    QAbstractButton* m_menu = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_upload = nullptr;
    QPushButton* m_next = nullptr;
    bool m_applying = false;
};
