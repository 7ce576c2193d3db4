/*
 * Supplies the look of the windows and builds the form's widgets to match it. apply_light_theme()
 * sets style, palette and font for the whole application, and window_style_sheet() adds rules that
 * find widgets by object name or by their "tone" and "role" properties. The builders further down
 * set those same names and properties, so a name changed in one place must change in the other.
 * They append to a layout the caller passes and hand back what it needs to go on. The resource
 * folder is the one piece of shared state: fix_base_dir() has to run before icon_path() can give a
 * path inside it.
 */
#include "theme.hpp"

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyleFactory>
#include <QVBoxLayout>

#include "bound.hpp"
#include "varn/path_grammar.hpp"

namespace parvello {
namespace {

// A static inside a function is made at its first use, so the folder can be set or read even while
// other files' globals are still being initialised.
QString& base_dir_storage() {
    static QString dir;
    return dir;
}

}  // namespace

QFont ui_font(int pixels, bool bold) {
    QFont f;
    f.setFamilies(
        {QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    // The size is in pixels, not points, so that the text keeps its proportion to the fixed pixel
    // heights and margins of the form.
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void fix_base_dir(const QString& dir) {
    base_dir_storage() = dir;
}
// The reference is to the storage itself: a caller that keeps it sees the new folder after a later
// fix_base_dir().
const QString& base_dir() {
    return base_dir_storage();
}

QString find_base_dir(const QString& program_dir, const QString& installed) {
    const QDir program(program_dir);
    if (QFileInfo::exists(program.filePath(QStringLiteral("icon_converter.ico"))))
        return program_dir;
    // cleanPath() resolves the ".." steps as text: "/usr/bin" with "../share/x" gives
    // "/usr/share/x". The icon beside the program was tested first, so a build tree uses its own
    // files even when an installed folder exists too.
    const QString resources = QDir::cleanPath(program.filePath(installed));
    if (QFileInfo(resources).isDir()) return QDir::toNativeSeparators(resources);
    return program_dir;
}

QString find_base_dir(const QString& program_dir) {
    return find_base_dir(program_dir, QStringLiteral(PARVELLO_RESOURCES_FROM_PROGRAM));
}

QString icon_path(const QString& name) {
    const QString& base = base_dir();
    // Before fix_base_dir() has run the folder is empty, and the bare name is returned, which
    // opens relative to the working directory.
    if (base.isEmpty()) return name;
    return QString::fromStdString(
        varn::path::join(base.toStdString(), name.toStdString(), varn::native_path_rule));
}

void apply_light_theme(QApplication& app) {
    // Fusion draws its controls from the palette on every platform, while a native style may take
    // colours from the desktop and ignore those set below. The application takes ownership of the
    // style object.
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
    // setColor() without a group writes the role for all groups, Disabled included. This loop must
    // therefore stay after the calls above, or they would overwrite the disabled colours with the
    // normal ones.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    app.setPalette(p);
    app.setFont(ui_font(12));
}

QString window_style_sheet() {
    // Words in braces such as {accent} are placeholders filled in below; the other braces are the
    // style sheet's own. The radio indicator keeps its outer size when checked: 14 + 2 * 2 = 18
    // pixels unchecked, 8 + 2 * 5 = 18 checked, and the radius of 9 is half of that, which makes
    // it a circle. Change one of these numbers and the others must follow.
    QString sheet = QStringLiteral(R"(
QFrame#header { background: {header}; border: none; border-radius: 0; }
QLabel#header_icon { background: transparent; }
QFrame#title, QFrame#title QLabel { background: transparent; border: none; }
QFrame#accent_line { background: {accent}; border: none; border-radius: 0; }
QLabel[tone="sub"] { color: {sub}; background: transparent; border: none; }
QLabel[tone="accent"] { color: {accent}; background: transparent; border: none; }
QLabel[tone="product"] { color: #5bbfff; background: transparent; border: none; }
QLabel[tone="white"] { color: #ffffff; background: transparent; border: none; }
QLabel[tone="version"] { color: #7fb3d3; background: transparent; border: none; }

QScrollArea#body { background: {bg}; border: none; }
QScrollArea#body QScrollBar:vertical { background: {bg}; width: 12px; margin: 0; border: none; }
QScrollArea#body QScrollBar::handle:vertical { background: {border}; border-radius: 0; min-height: 24px; }
QScrollArea#body QScrollBar::handle:vertical:hover { background: {sub}; }
QScrollArea#body QScrollBar::add-line:vertical, QScrollArea#body QScrollBar::sub-line:vertical { height: 0; }
QScrollArea#body QScrollBar::add-page:vertical, QScrollArea#body QScrollBar::sub-page:vertical { background: none; }

QFrame#card { background: {surface}; border: 1px solid {border}; border-radius: 10px; }
QFrame#stripe { background: {accent}; border: none; border-radius: 0; }
QFrame#inner { background: transparent; border: none; }
QFrame#form_row, QFrame#form_row QFrame { background: transparent; border: none; }
QFrame#radio_row { background: transparent; border: none; }

QLineEdit { background: {input_bg}; border: 1px solid {border}; border-radius: 6px; color: {text}; padding: 0 8px; }
QLineEdit:focus { border: 1px solid {accent}; }

QPushButton[role="browse"] { background: {btn_sec}; color: {text}; border: none; border-radius: 6px; }
QPushButton[role="browse"]:hover { background: {btn_sec_h}; }
QPushButton[role="browse"]:focus { border: 1px solid {accent}; }
QPushButton[role="cancel"] { background: {btn_sec}; color: {text}; border: none; border-radius: 6px; }
QPushButton[role="cancel"]:hover { background: {btn_sec_h}; }
QPushButton[role="cancel"]:focus { border: 1px solid {accent}; }
QPushButton[role="cancel"]:disabled { color: {sub}; }

QRadioButton { color: {sub}; background: transparent; spacing: 6px; border: 1px solid transparent; border-radius: 4px; padding: 0 3px; }
QRadioButton:focus { border: 1px solid {accent}; }
QRadioButton::indicator { width: 14px; height: 14px; border-radius: 9px; border: 2px solid {border}; background: {surface}; }
QRadioButton::indicator:hover { border-color: {accent_h}; }
QRadioButton::indicator:checked { width: 8px; height: 8px; border: 5px solid {accent}; }
QRadioButton::indicator:checked:hover { border-color: {accent_h}; }

QFrame#progress_card { background: {surface}; border: 1px solid {border}; border-radius: 10px; }
QProgressBar { background: {border}; border: none; border-radius: 4px; }
QProgressBar::chunk { background: {accent}; border-radius: 4px; }

QPushButton[role="convert"] { background: {accent}; color: #ffffff; border: none; border-radius: 8px; }
QPushButton[role="convert"]:hover { background: {accent_h}; }
QPushButton[role="convert"]:focus { border: 2px solid {header}; outline: 2px solid #ffffff; outline-offset: 2px; }
QPushButton[role="convert"]:disabled { background: {border}; color: {sub}; }

QFrame#footer_line { background: {border}; border: none; border-radius: 0; }
QFrame#footer { background: #e8edf4; border: none; border-radius: 0; }
)");
    // A placeholder used in the sheet needs an entry here, or it stays in the text as invalid CSS.
    // The closing brace is part of each name, so "{accent}" does not match inside "{accent_h}" and
    // the order of the entries does not matter.
    const std::pair<const char*, const char*> colours[] = {
        {"{bg}", CLR_BG},
        {"{surface}", CLR_SURFACE},
        {"{border}", CLR_BORDER},
        {"{header}", CLR_HEADER},
        {"{accent}", CLR_ACCENT},
        {"{accent_h}", CLR_ACCENT_H},
        {"{text}", CLR_TEXT},
        {"{sub}", CLR_SUB},
        {"{input_bg}", CLR_INPUT_BG},
        {"{btn_sec}", CLR_BTN_SEC},
        {"{btn_sec_h}", CLR_BTN_SEC_H},
    };
    for (const auto& [name, colour] : colours)
        sheet.replace(QLatin1StringView(name), QLatin1StringView(colour));
    return sheet;
}

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {}

// The whole text is kept apart from the label's own, because text() may hold the shortened form,
// from which a wider label could not get the middle back.
void ElidedLabel::set_full_text(const QString& text) {
    full_ = text;
    elide();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // A new font changes how much text fits without necessarily resizing the label, so
    // resizeEvent() alone would miss it.
    if (event->type() == QEvent::FontChange) elide();
}

void ElidedLabel::elide() {
    const int width = contentsRect().width();
    // A label that has no width yet, before its first layout, takes the whole text; the resize
    // that gives it a width shortens it.
    const QString shown =
        width > 0 ? fontMetrics().elidedText(full_, Qt::ElideMiddle, width) : full_;
    // setText() can make the layout run again and so lead back here through resizeEvent(). Setting
    // only a different text lets that end once the result is stable, and spares needless repaints.
    if (text() != shown) setText(shown);
    const QString tip = shown == full_ ? QString() : full_;
    if (toolTip() != tip) setToolTip(tip);
}

QString plain_text(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An "&" is skipped and the character after it is taken as it is, even another "&":
        // "&Browse" gives "Browse" and "A && B" gives "A & B". An "&" at the very end marks
        // nothing and is kept.
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        plain.append(text[i]);
    }
    return plain;
}

QColor tone_colour(Tone tone) {
    // There is no default case, so that a compiler can warn when a new Tone has no colour here.
    // Plain leaves the switch and gets the subdued colour below.
    switch (tone) {
        case Tone::success:
            return QColor(CLR_SUCCESS);
        case Tone::error:
            return QColor(CLR_ERROR);
        case Tone::plain:
            break;
    }
    return QColor(CLR_SUB);
}

void set_text_colour(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    if (p.color(QPalette::WindowText) == colour) return;
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

QLabel* text_label(const QString& text, QWidget* parent, const QFont& font, const char* tone) {
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    // The style sheet selects on this property, and Qt evaluates such selectors when it polishes
    // the widget. Changing the property on a label already shown needs a fresh polish to take
    // effect.
    l->setProperty("tone", QString::fromLatin1(tone));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

QGridLayout* two_column_row(QVBoxLayout* stack) {
    // `stack` should already belong to a widget, which becomes the row's parent and so its owner.
    auto* row = new QFrame(stack->parentWidget());
    row->setObjectName(QStringLiteral("form_row"));
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 0);
    stack->addWidget(row);
    return grid;
}

QLineEdit* form_entry(QWidget* parent, const QString& placeholder, const QString& accessible_name) {
    auto* entry = new QLineEdit(parent);
    entry->setFixedHeight(36);
    entry->setFont(ui_font(12));
    entry->setPlaceholderText(placeholder);
    entry->setAccessibleName(accessible_name);
    // A line edit accepts drops by default and would insert the dropped path as text. Refusing
    // them lets the event go on to a parent that accepts drops.
    entry->setAcceptDrops(false);
    return entry;
}

QVBoxLayout* _section_card(QVBoxLayout* stack, const QString& title) {
    auto* card = new QFrame(stack->parentWidget());
    card->setObjectName(QStringLiteral("card"));
    // The card lies in a row: the coloured stripe at a fixed 4 pixels, then the inner frame, which
    // takes the remaining width. Contents start 1 + 4 + 16 = 21 pixels from the card's left edge.
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(1, 1, 1, 1);  // inside the border
    row->setSpacing(0);

    auto* stripe = new QFrame(card);
    stripe->setObjectName(QStringLiteral("stripe"));
    stripe->setFixedWidth(4);
    row->addWidget(stripe);

    auto* inner = new QFrame(card);
    inner->setObjectName(QStringLiteral("inner"));
    auto* inner_stack = new QVBoxLayout(inner);
    inner_stack->setContentsMargins(16, 14, 16, 14);
    // With no automatic spacing, each gap in the card is one that somebody adds with addSpacing(),
    // as after the heading here.
    inner_stack->setSpacing(0);
    row->addWidget(inner, 1);

    QLabel* heading = text_label(title, inner, ui_font(11, true), "accent");
    heading->setObjectName(QStringLiteral("card_title"));
    inner_stack->addWidget(heading);
    inner_stack->addSpacing(8);

    stack->addWidget(card);
    stack->addSpacing(12);
    return inner_stack;
}

PathRow _path_row(QVBoxLayout* stack, const QString& label, BoundText& value,
                  std::function<void()> handler, const QString& placeholder,
                  const QString& browse) {
    QWidget* parent = stack->parentWidget();
    auto* caption = text_label(label, parent, ui_font(12), "sub");
    stack->addWidget(caption);
    stack->addSpacing(4);

    QGridLayout* grid = two_column_row(stack);
    // The entry and the button are children of the row's frame, not of `parent`, so they match the
    // frame's place in the layout.
    QWidget* row = grid->parentWidget();
    auto* entry = form_entry(row, placeholder, plain_text(label));
    value.bind(entry);
    // The buddy is what makes the caption's Alt+letter work: a label cannot take the keyboard
    // itself and passes it to the entry.
    caption->setBuddy(entry);
    grid->addWidget(entry, 0, 0);

    auto* button = new QPushButton(
        browse.isEmpty() ? QCoreApplication::translate("Theme", "&Browse …") : browse, row);
    button->setProperty("role", QStringLiteral("browse"));
    button->setFont(ui_font(12));
    // 90 pixels, or what a longer language's word needs.
    button->ensurePolished();
    // The hint is right only once the font is set and the style sheet applied, hence
    // ensurePolished() first. A hint of 70 gives a width of 90, one of 120 gives 120.
    button->setFixedSize(std::max(90, button->sizeHint().width()), 36);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(QCoreApplication::translate("Theme", "Browse: ") + plain_text(label));
    // `parent` is the context object, so the connection ends when it is destroyed. `handler` must
    // hold a function: calling an empty std::function throws on the first click.
    QObject::connect(button, &QPushButton::clicked, parent,
                     [handler = std::move(handler)] { handler(); });
    grid->addWidget(button, 0, 1);

    stack->addSpacing(2);
    return {entry, button};
}

}  // namespace parvello
