/*
 * Lays out a title bar, a text, a square picture and a note, all filled once in the constructor
 * from the controller. Nothing is refreshed later, so a changed text or code shows only in a newly
 * built panel. The panel takes its controller out of the registry when it is destroyed.
 */
#include "app/shell/ui/share_app_panel.h"

#include "app/core/registry.h"
#include "app/shell/share_app_controller.h"
#include "app/widgets/panel_title_bar.h"
#include "app/widgets/text_styles.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
QLabel* boxedText(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setFixedWidth(200);
    // Wrapping, width and font must all be set before the height is measured below, since a later
    // change of any of them would make that height wrong.
    label->setFont(TextStyles::font(14));
    // A wrapped label in a centred column is not asked for its height at its width: it is given
    // that height, so the picture below never lies over its last lines.
    label->setMinimumHeight(label->heightForWidth(200));
    return label;
}
} // namespace

ShareAppPanel::ShareAppPanel(ShareAppController* controller, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("ShareAppPanel"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* bar = new PanelTitleBar(QStringLiteral("推荐安装"), std::move(onClose), this);
    bar->setObjectName(QStringLiteral("shareAppBar"));
    bar->followTheme(controller);
    page->addWidget(bar);

    auto* region = new QWidget(this);
    region->setObjectName(QStringLiteral("shareRegion"));
    auto* column = new QVBoxLayout(region);
    column->setContentsMargins(0, 24, 0, 24);
    column->setSpacing(16);
    column->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->addWidget(
        boxedText(controller ? controller->shareText() : QString(), QStringLiteral("shareText"), region), 0,
        Qt::AlignHCenter);

    auto* picture = new QLabel(region);
    picture->setFixedSize(ShareAppController::kQrSide, ShareAppController::kQrSide);
    // The label keeps its fixed square, and a pixmap of any other size is scaled to fill it.
    picture->setScaledContents(true);
    QPixmap pixmap;
    // Without a controller, or when it returns no code, the shipped image is used. The picture's
    // object name tells which of the two was chosen.
    const auto qr = controller ? controller->qrCodePng() : std::nullopt;
    if (qr) {
        picture->setObjectName(QStringLiteral("shareQrCode"));
        pixmap.loadFromData(*qr, "PNG");
    } else {
        picture->setObjectName(QStringLiteral("shareImage"));
        pixmap.load(ShareAppController::shippedImagePath());
    }
    picture->setPixmap(pixmap);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    column->addWidget(
        boxedText(QStringLiteral("请用浏览器扫码，QQ微信可能会屏蔽。"), QStringLiteral("shareNote"), region),
        0, Qt::AlignHCenter);
    page->addWidget(region);
    page->addStretch(1);
}

ShareAppPanel::~ShareAppPanel()
{
    // Skipped when the controller was destroyed before the panel.
    if (m_controller)
        Registry::remove<ShareAppController>();
}
