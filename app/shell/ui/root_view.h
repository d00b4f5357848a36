#pragma once

#include "app/shell/theme_builder.h"

#include <QPointer>
#include <QWidget>

class QStackedLayout;

// The root of the main window: holds the current page and applies the light or dark theme
// (following the system unless "ThemeType" fixes one).
class RootView : public QWidget
{
    Q_OBJECT
public:
    explicit RootView(QWidget* parent = nullptr);
    ~RootView() override;

    static RootView* instance();
    void setPage(QWidget* page);
    QWidget* page() const { return m_page; }
    bool darkInForce() const { return m_darkInForce; }
    // The main page exists: from now on the theme in force decides the bar colour.
    void markMainPageBuilt();
    // Builds the themes again from the colour preferences and applies the one in force.
    void applyTheme();

Q_SIGNALS:
    void themeApplied(bool dark);

private:
    QStackedLayout* m_stack = nullptr;
    QPointer<QWidget> m_page;
    AppTheme m_light;
    AppTheme m_dark;
    void followSystemScheme();

    bool m_darkInForce = false;
    bool m_mainPageBuilt = false;
};
