#pragma once

#include <QPointer>
#include <QWidget>

class AppService;
class QLabel;
class QBoxLayout;

// Shown from the first frame until the start sequence hands over: the app's logo, title and
// version, and one verse, on the theme colour.
class StartPage : public QWidget
{
    Q_OBJECT
public:
    explicit StartPage(AppService* service, QWidget* parent = nullptr);
    AppService* service() const { return m_service; }
    bool painted() const { return m_painted; }

Q_SIGNALS:
    void firstPainted();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildVerse();
    void applyOrientation();
    void followThemeColor();

    QPointer<AppService> m_service;
    QBoxLayout* m_layout = nullptr;
    QWidget* m_titleBlock = nullptr;
    QWidget* m_verseBlock = nullptr;
    QLabel* m_version = nullptr;
    QColor m_color;
    bool m_painted = false;
};
