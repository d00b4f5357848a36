#pragma once

#include <QMap>
#include <QObject>
#include <functional>

// The side menu's actions that open no panel of the main page (dialogs, choosers), and the
// entries that ask for a log-in before they open their page. A room registers what each runs;
// an action nobody registered hides its entry.
class HomeActions : public QObject
{
    Q_OBJECT
public:
    enum class Kind
    {
        sleepTimer,
        usageScene,
        feedback,
        donation,
        help,
        colorChooser,
        wordsEdit,
        lrcEdit,
        scoreUpload,
        songUpload
    };
    Q_ENUM(Kind)

    explicit HomeActions(QObject* parent = nullptr);

    void set(Kind action, std::function<void()> run);
    bool has(Kind action) const { return m_actions.contains(action); }
    // False when nothing is registered for the action.
    bool run(Kind action);

Q_SIGNALS:
    void openersChanged();

private:
    QMap<Kind, std::function<void()>> m_actions;
};
