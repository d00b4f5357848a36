#pragma once

#include "app/core/base_controller.h"

#include <QList>
#include <QPointer>
#include <QRgb>
#include <QString>

class HomeController;

// The side menu's state: the version text of its support heading, whether the donation
// entry is offered, and the colour chooser over its lower part.
class SideMenuController : public BaseController
{
    Q_OBJECT
    Q_PROPERTY(bool colorChooserOpen READ colorChooserOpen NOTIFY colorChooserOpenChanged)
public:
    explicit SideMenuController(HomeController* home, QObject* parent = nullptr);

    HomeController* home() const { return m_home; }
    QString aboutVersionText() const { return m_aboutVersionText; }
    bool donateEnabled() const { return m_donateEnabled; }

    bool colorChooserOpen() const { return m_colorChooserOpen; }
    void toggleColorChooser();
    // The 25 colours of the chooser, in the order shown.
    static const QList<QRgb>& themePalette();
    // Stores the colour for the theme in force: "ColorPrimaryDark" while the dark theme shows,
    // else "ColorPrimary".
    static void pickThemeColor(QRgb color, bool darkInForce);

Q_SIGNALS:
    void colorChooserOpenChanged();

protected:
    void onStart() override;

private:
    QPointer<HomeController> m_home;
    QString m_aboutVersionText;
    bool m_donateEnabled = false;
    bool m_colorChooserOpen = false;
};
