#include "app/shell/ui/start_page.h"

#include "app/core/start_marks.h"
#include "app/core/theme_colors.h"
#include "app/shell/app_service.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/text_styles.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {
QLabel* whiteLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}
} // namespace

StartPage::StartPage(AppService* service, QWidget* parent) : QWidget(parent), m_service(service)
{
    setObjectName(QStringLiteral("StartPage"));
    // It covers the whole window; the main page built beneath it is not drawn.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_color = service ? service->themeColor() : QColor(0x34, 0x98, 0xDB);
    m_titleBlock = new QWidget(this);
    m_titleBlock->setObjectName(QStringLiteral("titleBlock"));
    auto* title = new QVBoxLayout(m_titleBlock);
    title->setAlignment(Qt::AlignCenter);
    auto* logo = whiteLabel(AppIcons::glyph(AppIcons::kAppLogo), AppIcons::font(80), m_titleBlock);
    logo->setAlignment(Qt::AlignCenter);
    title->addWidget(logo);
    title->addSpacing(20);
    auto* name = whiteLabel(QStringLiteral("Velmora"), TextStyles::font(20), m_titleBlock);
    name->setAlignment(Qt::AlignCenter);
    title->addWidget(name);
    m_version = whiteLabel(service ? service->versionText() : QString(), TextStyles::font(14), m_titleBlock);
    m_version->setAlignment(Qt::AlignCenter);
    m_version->setObjectName(QStringLiteral("versionText"));
    title->addWidget(m_version);

    m_verseBlock = new QWidget(this);
    m_verseBlock->setObjectName(QStringLiteral("verseBlock"));
    auto* verse = new QVBoxLayout(m_verseBlock);
    verse->setAlignment(Qt::AlignCenter);

    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_layout->setContentsMargins(20, 20, 20, 20);
    m_layout->addWidget(m_titleBlock, 1);
    m_layout->addWidget(m_verseBlock, 1);

    if (service) {
        connect(service, &AppService::versionTextChanged, this,
                [this]() { m_version->setText(m_service->versionText()); });
        connect(service, &AppService::verseLinesChanged, this, &StartPage::rebuildVerse);
        connect(service, &BaseController::themeColorChanged, this, &StartPage::followThemeColor);
    }
    rebuildVerse();
    applyOrientation();
}

void StartPage::rebuildVerse()
{
    auto* layout = static_cast<QVBoxLayout*>(m_verseBlock->layout());
    while (auto* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!m_service)
        return;
    for (const QString& line : m_service->verseLines()) {
        auto* label = whiteLabel(line, TextStyles::font(16), m_verseBlock);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setObjectName(QStringLiteral("verseLine"));
        // The empty line between the verse and its reference keeps the height of a line.
        label->setMinimumHeight(label->fontMetrics().height());
        layout->addWidget(label);
    }
}

void StartPage::applyOrientation()
{
    // Side by side below a height of 500, stacked from 500 on.
    m_layout->setDirection(height() >= 500 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void StartPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyOrientation();
}

void StartPage::followThemeColor()
{
    // Once the main page exists (built beneath this page) the colour of the theme in force
    // belongs to it; the start page keeps the colour it was shown with until it goes.
    if (!m_service || ThemeState::themeInForceIsDark().has_value())
        return;
    m_color = m_service->themeColor();
    update();
}

void StartPage::paintEvent(QPaintEvent*)
{
    StartMarks::mark("start-page-painted");
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
    if (!m_painted) {
        m_painted = true;
        Q_EMIT firstPainted();
    }
}
