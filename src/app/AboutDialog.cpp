// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutDialog.h"
#include "AppIcon.h"
#include "AppInfo.h"
#include "UiFont.h"

#include <QLabel>
#include <QVBoxLayout>

const QString AboutDialog::credits =
    QStringLiteral("Keeps your Mac awake when you need it, and sweeps your desktop into tidy dated folders.");

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_version(QStringLiteral("Version ") + AppInfo::version()) {
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("About Sorvanel"));
    setWindowIcon(AppIcon::icon());
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 22);
    layout->setSpacing(6);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* icon = new QLabel(this);
    QPixmap pixmap = QPixmap::fromImage(AppIcon::image(int(64 * devicePixelRatioF())));
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    icon->setPixmap(pixmap);
    icon->setAlignment(Qt::AlignHCenter);
    layout->addWidget(icon);
    layout->addSpacing(4);

    auto* name = new QLabel(QStringLiteral("Sorvanel"), this);
    // Sizes in the layout's points, as every other view (not the screen's typographic points).
    name->setFont(UiFont::make(14, QFont::Bold));
    name->setAlignment(Qt::AlignHCenter);
    layout->addWidget(name);

    auto* version = new QLabel(m_version, this);
    version->setObjectName(QStringLiteral("version"));
    const QFont small = UiFont::make(11);
    version->setFont(small);
    version->setAlignment(Qt::AlignHCenter);
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(version);
    layout->addSpacing(8);

    // The secondary text colour of the desktop's palette, as system about boxes use.
    auto* creditsLabel = new QLabel(credits, this);
    creditsLabel->setObjectName(QStringLiteral("credits"));
    creditsLabel->setFont(small);
    creditsLabel->setWordWrap(true);
    creditsLabel->setAlignment(Qt::AlignHCenter);
    creditsLabel->setFixedWidth(240);
    QPalette palette = creditsLabel->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    creditsLabel->setPalette(palette);
    layout->addWidget(creditsLabel);
}

QString AboutDialog::versionText() const {
    return m_version;
}
