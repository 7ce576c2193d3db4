#include "theme.hpp"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyleFactory>
#include <QVBoxLayout>

#include "bound.hpp"

namespace parvello {
namespace {

QString& base_dir_storage() {
    static QString dir;
    return dir;
}

}  // namespace

QFont ui_font(int pixels, bool bold) {
    QFont f;
    f.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void fix_base_dir(const QString& dir) { base_dir_storage() = dir; }
const QString& base_dir() { return base_dir_storage(); }

QString find_base_dir(const QString& program_dir, const QString& installed) {
    const QDir program(program_dir);
    if (QFileInfo::exists(program.filePath(QStringLiteral("icon_converter.ico")))) return program_dir;
    const QString resources = QDir::cleanPath(program.filePath(installed));
    if (QFileInfo(resources).isDir()) return QDir::toNativeSeparators(resources);
    return program_dir;
}

QString find_base_dir(const QString& program_dir) {
    return find_base_dir(program_dir, QStringLiteral(PARVELLO_RESOURCES_FROM_PROGRAM));
}

QString icon_path(const QString& name) {
#ifdef _WIN32
    const QChar sep = u'\\';
#else
    const QChar sep = u'/';
#endif
    const QString& base = base_dir();
    if (base.isEmpty()) return name;
    return base.endsWith(sep) ? base + name : base + sep + name;
}

void apply_light_theme(QApplication& app) {
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p;
    const QColor text(CLR_TEXT);
    const QColor accent(CLR_ACCENT);
    p.setColor(QPalette::Window, QColor(CLR_BG));
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, QColor(CLR_SURFACE));
    p.setColor(QPalette::AlternateBase, QColor(CLR_INPUT_BG));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, QColor(CLR_SUB));
    p.setColor(QPalette::Button, QColor(CLR_BTN_SEC));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::ToolTipBase, QColor(CLR_SURFACE));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(CLR_BTN_SEC));
    p.setColor(QPalette::Mid, QColor(CLR_BORDER));
    p.setColor(QPalette::Dark, QColor(CLR_BORDER).darker(130));
    p.setColor(QPalette::Shadow, QColor(CLR_SUB));
    const QColor disabled(CLR_SUB);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    app.setPalette(p);
    app.setFont(ui_font(12));
}

QLabel* text_label(const QString& text, QWidget* parent, const QFont& font, const char* color) {
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;").arg(color));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

QGridLayout* two_column_row(QWidget* parent, QFrame** row) {
    *row = new QFrame(parent);
    (*row)->setStyleSheet(QStringLiteral("QFrame { background: transparent; border: none; }"));
    auto* grid = new QGridLayout(*row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 0);
    return grid;
}

QLineEdit* form_entry(QWidget* parent, const QString& placeholder, const QString& accessible_name) {
    auto* entry = new QLineEdit(parent);
    entry->setFixedHeight(36);
    entry->setFont(ui_font(12));
    entry->setPlaceholderText(placeholder);
    entry->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 6px;"
                                        " color: %3; padding: 0 8px; }"
                                        "QLineEdit:focus { border: 1px solid %4; }")
                             .arg(CLR_INPUT_BG, CLR_BORDER, CLR_TEXT, CLR_ACCENT));
    entry->setAccessibleName(accessible_name);
    entry->setAcceptDrops(false);
    return entry;
}

QWidget* _section_card(QWidget* parent, const QString& title) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("card"));
    card->setStyleSheet(QStringLiteral("QFrame#card { background: %1; border: 1px solid %2; border-radius: 10px; }")
                            .arg(CLR_SURFACE, CLR_BORDER));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(1, 1, 1, 1);  // inside the border
    row->setSpacing(0);

    auto* stripe = new QFrame(card);
    stripe->setObjectName(QStringLiteral("stripe"));
    stripe->setFixedWidth(4);
    stripe->setStyleSheet(QStringLiteral("QFrame#stripe { background: %1; border: none; border-radius: 0; }").arg(CLR_ACCENT));
    row->addWidget(stripe);

    auto* inner = new QFrame(card);
    inner->setObjectName(QStringLiteral("inner"));
    inner->setStyleSheet(QStringLiteral("QFrame#inner { background: transparent; border: none; }"));
    auto* stack = new QVBoxLayout(inner);
    stack->setContentsMargins(16, 14, 16, 14);
    stack->setSpacing(0);
    row->addWidget(inner, 1);

    stack->addWidget(text_label(title, inner, ui_font(11, true), CLR_ACCENT));
    stack->addSpacing(8);

    auto* parent_stack = qobject_cast<QVBoxLayout*>(parent->layout());
    parent_stack->addWidget(card);
    parent_stack->addSpacing(12);
    return inner;
}

PathRow _path_row(QWidget* parent, const QString& label, BoundText& value, std::function<void()> handler,
                  const QString& placeholder) {
    auto* stack = qobject_cast<QVBoxLayout*>(parent->layout());

    auto* caption = text_label(label, parent, ui_font(12), CLR_SUB);
    stack->addWidget(caption);
    stack->addSpacing(4);

    QFrame* row = nullptr;
    QGridLayout* grid = two_column_row(parent, &row);
    auto* entry = form_entry(row, placeholder, label);
    value.bind(entry);
    caption->setBuddy(entry);
    grid->addWidget(entry, 0, 0);

    auto* button = new QPushButton(QStringLiteral("Browse \u2026"), row);
    button->setFixedSize(90, 36);
    button->setFont(ui_font(12));
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(QStringLiteral("Browse: ") + label);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px; }"
                                         "QPushButton:hover { background: %3; }"
                                         "QPushButton:focus { border: 1px solid %4; }")
                              .arg(CLR_BTN_SEC, CLR_TEXT, CLR_BTN_SEC_H, CLR_ACCENT));
    QObject::connect(button, &QPushButton::clicked, parent, [handler = std::move(handler)] { handler(); });
    grid->addWidget(button, 0, 1);

    stack->addWidget(row);
    stack->addSpacing(2);
    return {entry, button};
}

}  // namespace parvello
