#pragma once

#include "app/songs/song_words_view_controller.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QScrollArea;
class SongNotifier;

// The words of the shown score in a scrolling area, with the three alignment buttons, larger
// and smaller type and copy below.
class SongWordsView : public QWidget
{
    Q_OBJECT
public:
    SongWordsView(SongWordsViewController* controller, SongNotifier* notifier, QWidget* parent = nullptr);

    QLabel* wordsLabel() const { return m_words; }
    QList<QAbstractButton*> alignButtons() const { return m_alignButtons; }
    QAbstractButton* largerButton() const { return m_larger; }
    QAbstractButton* smallerButton() const { return m_smaller; }
    QAbstractButton* copyButton() const { return m_copy; }

public Q_SLOTS:
    // Loads the words of the notifier's score (once per score record).
    void rebuild();

private:
    void showWords();
    void showStyle();

    QPointer<SongWordsViewController> m_controller;
    QPointer<SongNotifier> m_notifier;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_words = nullptr;
    QList<QAbstractButton*> m_alignButtons;
    QAbstractButton* m_larger = nullptr;
    QAbstractButton* m_smaller = nullptr;
    QAbstractButton* m_copy = nullptr;
};
