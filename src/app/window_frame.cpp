#include "window_frame.hpp"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include "lanczos.hpp"
#include "theme.hpp"

namespace parvello {

void fit_to_screen(QWidget* window, const QSize& wanted, const QSize& minimum) {
    QSize room = wanted;
    if (const QScreen* screen = window->screen()) {
        // The title bar and the borders the window manager adds.
        constexpr int frame = 48;
        const QSize available = screen->availableGeometry().size();
        room = QSize(std::max(available.width() - frame / 3, 1),
                     std::max(available.height() - frame, 1));
    }
    window->setMinimumSize(minimum.boundedTo(room));
    window->resize(wanted.boundedTo(room));
}

namespace {

// Every image that the icon file `path` holds; none when it cannot be read.
std::vector<QImage> icon_images(const QString& path) {
    std::vector<QImage> images;
    QImageReader reader(path);
    if (!reader.canRead()) return images;
    // canRead() speaks of the reader's position, which reading moves on.
    const int count = std::max(reader.imageCount(), 1);
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i)) break;
        QImage img = reader.read();
        if (!img.isNull()) images.push_back(std::move(img));
    }
    return images;
}

}  // namespace

void fill_background(QWidget* widget, const char* colour) {
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, QColor(colour));
    widget->setPalette(p);
}

void set_program_icon(QWidget* window) {
    // The window icon is optional: any failure leaves it out. It holds
    // every size of the file, for the title bar, the task bar and the
    // switcher at any scale.
    QIcon icon;
    for (const QImage& img : icon_images(icon_path(QStringLiteral("icon_converter.ico"))))
        icon.addPixmap(QPixmap::fromImage(img));
    if (!icon.isNull()) window->setWindowIcon(icon);
}

void build_header(QWidget* window, QVBoxLayout* stack) {
    auto* header = new QFrame(window);
    header->setObjectName(QStringLiteral("header"));
    header->setFixedHeight(66);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The header image is optional: any failure leaves it out. It is made
    // from the largest image of the icon, at 36 pixels times the screen's
    // scale, so that it stays sharp on high-density screens.
    try {
        QImage best;
        for (QImage& img : icon_images(icon_path(QStringLiteral("icon_converter.ico"))))
            if (img.width() > best.width()) best = std::move(img);
        if (!best.isNull()) {
            const qreal ratio = window->devicePixelRatioF();
            const int side = std::max(36, static_cast<int>(std::lround(36 * ratio)));
            QImage small = lanczos_resize(best, side, side);
            if (!small.isNull()) {
                QPixmap pixmap = QPixmap::fromImage(small);
                pixmap.setDevicePixelRatio(static_cast<qreal>(side) / 36);
                auto* icon = new QLabel(header);
                icon->setObjectName(QStringLiteral("header_icon"));
                icon->setFixedSize(36, 36);
                icon->setPixmap(pixmap);
                row->addSpacing(18);
                row->addWidget(icon, 0, Qt::AlignVCenter);
                row->addSpacing(8);
            }
        }
    } catch (const std::exception&) {
    }

    auto* title = new QFrame(header);
    title->setObjectName(QStringLiteral("title"));
    auto* title_row = new QHBoxLayout(title);
    // The product's name reads left to right in either direction.
    title->setLayoutDirection(Qt::LeftToRight);
    title_row->setContentsMargins(0, 0, 0, 4);
    title_row->setSpacing(0);
    QLabel* product = text_label(QStringLiteral("Parvello"), title, ui_font(20, true), "product");
    product->setObjectName(QStringLiteral("title_product"));
    title_row->addWidget(product, 0, Qt::AlignBottom);
    title_row->addWidget(text_label(QStringLiteral(" Converter"), title, ui_font(20), "white"), 0,
                         Qt::AlignBottom);
    row->addWidget(title);
    row->addStretch(1);

    auto* version = text_label(QStringLiteral("v") + QString::fromLatin1(VERSION), header,
                               ui_font(11), "version");
    row->addSpacing(20);
    row->addWidget(version, 0, Qt::AlignVCenter);
    row->addSpacing(20);
    stack->addWidget(header);

    auto* accent = new QFrame(window);
    accent->setObjectName(QStringLiteral("accent_line"));
    accent->setFixedHeight(3);
    stack->addWidget(accent);
}

void build_footer(QWidget* window, QVBoxLayout* stack) {
    auto* line = new QFrame(window);
    line->setObjectName(QStringLiteral("footer_line"));
    line->setFixedHeight(1);
    stack->addWidget(line);

    auto* footer = new QFrame(window);
    footer->setObjectName(QStringLiteral("footer"));
    footer->setMinimumHeight(28);
    footer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 0, 16, 0);
    row->addWidget(
        text_label(QCoreApplication::translate("WindowFrame",
                                               "Parvello Converter  •  Custom VARN archive format"),
                   footer, ui_font(10), "sub"),
        0, Qt::AlignVCenter);
    row->addStretch(1);
    stack->addWidget(footer);
}

}  // namespace parvello
