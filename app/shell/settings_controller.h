#pragma once

#include "app/core/base_controller.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// The settings page's state. Each field is read from the preferences once, when the controller
// is made; afterwards only the page's own handlers change it, each writing its preference first
// and reading it back.
class SettingsController : public BaseController
{
    Q_OBJECT
    Q_PROPERTY(int themeType READ themeType NOTIFY fieldsChanged)
    Q_PROPERTY(QString dataRootText READ dataRootText NOTIFY fieldsChanged)
    Q_PROPERTY(QString hostGroupText READ hostGroupText NOTIFY fieldsChanged)
    Q_PROPERTY(QString testApiHostText READ testApiHostText NOTIFY fieldsChanged)
public:
    // One entry of the download-line menu, with the value it stores as "HostGroup".
    struct HostGroupEntry
    {
        QString name;
        int storedIndex = 0;
    };

    explicit SettingsController(QObject* parent = nullptr);

    bool canChangeRoot() const { return m_canChangeRoot; }
    int themeType() const { return m_themeType; }
    QString dataRootText() const { return m_dataRootText; }
    QString hostGroupText() const { return m_hostGroupText; }
    bool invertImage() const { return m_invertImage; }
    bool autoOpenPlayer() const { return m_autoOpenPlayer; }
    bool screenAlwaysOn() const { return m_screenAlwaysOn; }
    bool clearCacheOnExit() const { return m_clearCacheOnExit; }
    QString testApiHostText() const { return m_testApiHostText; }

    // 0 follows the desktop, 1 light, 2 dark.
    void setThemeType(int type);
    // The folder dialog, then the move question; the folder in force changes nothing.
    QCoro::Task<> chooseDataFolder();
    // "自动选择" and the non-empty group names of the host list. Each stores its place in the
    // unfiltered list, so an empty name between two others cannot shift the choice.
    static QList<HostGroupEntry> hostGroupMenu();
    void chooseHostGroup(const HostGroupEntry& entry);
    void setInvertImage(bool on);
    void setAutoOpenPlayer(bool on);
    void setScreenAlwaysOn(bool on);
    void setClearCacheOnExit(bool on);
    // The text sheet of "测试线路"; a host kept by the line test shows under the button.
    void editTestApiHost();

Q_SIGNALS:
    void fieldsChanged();

protected:
    void onStart() override;

private:
    bool m_canChangeRoot = true;
    int m_themeType = 0;
    QString m_dataRootText;
    QString m_hostGroupText;
    bool m_invertImage = true;
    bool m_autoOpenPlayer = false;
    bool m_screenAlwaysOn = true;
    bool m_clearCacheOnExit = false;
    QString m_testApiHostText;
};
