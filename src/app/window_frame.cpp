#include "window_frame.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <exception>

#include "lanczos.hpp"
#include "theme.hpp"

namespace parvello {

void fill_background(QWidget* widget, const char* colour) {
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, QColor(colour));
    widget->setPalette(p);
}

void set_program_icon(QWidget* window) {
    const QString icon_file = icon_path(QStringLiteral("icon_converter.ico"));
    if (QImageReader(icon_file).canRead()) {
        QIcon icon(icon_file);
        if (!icon.isNull()) window->setWindowIcon(icon);
    }
}

void build_header(QWidget* window, QVBoxLayout* stack) {
    auto* header = new QFrame(window);
    header->setObjectName(QStringLiteral("header"));
    header->setFixedHeight(66);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The header image is optional: any failure leaves it out.
    try {
        QImageReader reader(icon_path(QStringLiteral("icon_converter.ico")));
        QImage best;
        for (int i = 0; reader.canRead() && i < std::max(reader.imageCount(), 1); ++i) {
            if (i > 0 && !reader.jumpToImage(i)) break;
            QImage img = reader.read();
            if (!img.isNull() && img.width() > best.width()) best = img;
        }
        if (!best.isNull()) {
            QImage small = lanczos_resize(best, 36, 36);
            if (!small.isNull()) {
                auto* icon = new QLabel(header);
                icon->setObjectName(QStringLiteral("header_icon"));
                icon->setFixedSize(36, 36);
                icon->setPixmap(QPixmap::fromImage(small));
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
        text_label(QStringLiteral("Parvello Converter  \u2022  Custom VARN archive format"), footer,
                   ui_font(10), "sub"),
        0, Qt::AlignVCenter);
    row->addStretch(1);
    stack->addWidget(footer);
}

}  // namespace parvello
