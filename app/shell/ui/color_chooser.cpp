/*
 * Builds the colour box: a header that repaints with the controller's theme colour, and below it a
 * grid of tiles made from the controller's palette. A tile click passes its colour through pick to
 * SideMenuController, together with whether the dark theme is in force. The close button also goes
 * through the controller, so the box never hides itself. The controller is held by guarded
 * pointers, as it may be destroyed before the widgets.
 */
#include "app/shell/ui/color_chooser.h"

#include "app/core/theme_colors.h"
#include "app/shell/home_controller.h"
#include "app/shell/side_menu_controller.h"
#include "app/widgets/app_icons.h"
#include "app/widgets/text_styles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kCloseGlyph = 0xE5CD;

// The header follows the controller's theme colour.
class ChooserHeader : public QWidget
{
public:
    ChooserHeader(SideMenuController* controller, QWidget* parent) : QWidget(parent), m_controller(controller)
    {
        // Without a controller there is nothing to follow, and the header paints its fixed
        // fallback colour. The overload cast selects the update() that takes no arguments.
        if (controller)
            connect(controller, &BaseController::themeColorChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_controller ? m_controller->themeColor() : QColor(0x34, 0x98, 0xDB));
    }

private:
    QPointer<SideMenuController> m_controller;
};
} // namespace

ColorChooser::ColorChooser(SideMenuController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("colorChooser"));
    setFixedSize(kWidth, kHeight);
    auto* column = new QVBoxLayout(this);
    // The one pixel margin lets the white from paintEvent show as a thin frame. It also leaves 254
    // by 254 for the tiles: 256 - 2 across, and 296 - 2 - 40 down.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    m_header = new ChooserHeader(controller, this);
    m_header->setObjectName(QStringLiteral("colorChooserHeader"));
    m_header->setFixedHeight(kHeaderHeight);
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(0);
    // The empty 40 pixels balance the 40 wide close button at the other end, so the title is
    // centred in the whole header.
    headerRow->addSpacing(40);
    auto* title = new QLabel(QStringLiteral("选择颜色"), m_header);
    title->setAlignment(Qt::AlignCenter);
    TextStyles::white16.applyTo(title);
    headerRow->addWidget(title, 1);
    auto* close = new QToolButton(m_header);
    close->setObjectName(QStringLiteral("colorChooserClose"));
    close->setToolTip(QStringLiteral("关闭"));
    close->setText(AppIcons::glyph(kCloseGlyph));
    close->setFont(AppIcons::font(20));
    close->setAutoRaise(true);
    close->setFixedSize(40, 40);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; }"));
    connect(close, &QToolButton::clicked, this, [this]() {
        if (m_controller)
            m_controller->toggleColorChooser();
    });
    headerRow->addWidget(close);
    column->addWidget(m_header);

    auto* grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const auto& palette = SideMenuController::themePalette();
    // Tile edges at whole pixels over the 254 left under the header.
    const int area = kWidth - 2;
    // Rounding the edges instead of the tile size spreads the remainder without gaps: for 254 the
    // edges are 0, 50, 101, 152, 203 and 254, which gives one tile of 50 and four of 51.
    auto edge = [area](int i) { return i * area / 5; };
    for (int i = 0; i < palette.size(); ++i) {
        const QRgb color = palette.at(i);
        auto* tile = new QPushButton(this);
        tile->setObjectName(QStringLiteral("colorTile%1").arg(i + 1));
        tile->setFlat(true);
        tile->setCursor(Qt::PointingHandCursor);
        // Tiles fill row by row, so index 7 lands in column 2 of row 1. Within the loop this
        // number hides the layout that is also named column.
        const int column = i % 5;
        const int row = i / 5;
        tile->setFixedSize(edge(column + 1) - edge(column), edge(row + 1) - edge(row));
        tile->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 0; }")
                                .arg(QColor::fromRgba(color).name()));
        // The colour is captured by value because the loop variable is gone by the time a tile is
        // clicked.
        connect(tile, &QPushButton::clicked, this, [this, color]() { pick(color); });
        grid->addWidget(tile, row, column);
    }
    column->addLayout(grid);
    column->addStretch(1);
}

// When it is not known which theme is in force, the pick counts as one for the light theme.
void ColorChooser::pick(QRgb color)
{
    // The root view rebuilds both themes when a colour preference changes; an equal pick writes
    // nothing and leaves the themes as they are.
    SideMenuController::pickThemeColor(color, ThemeState::themeInForceIsDark().value_or(false));
}

void ColorChooser::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}
