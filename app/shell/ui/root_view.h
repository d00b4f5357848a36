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
    // Builds the main page behind the start page once the start page is on screen, so that its
    // building and its first score's decoding use the start page's minimum time.
    void prepareMainPage();
    // Replaces the start page by the main page, the one prepared when there is one.
    void showMainPage();
    QWidget* page() const { return m_page; }
    bool darkInForce() const { return m_darkInForce; }
    // Builds the themes again from the colour preferences and applies the one in force.
    void applyTheme();

Q_SIGNALS:
    void themeApplied(bool dark);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QStackedLayout* m_stack = nullptr;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_preparedMain;
    bool m_mainPageWanted = false;
    AppTheme m_light;
    AppTheme m_dark;
    void followSystemScheme();
    void armMainPagePreparation();
    void buildPreparedMainPage();

    bool m_darkInForce = false;
    bool m_mainPageBuilt = false;
};
