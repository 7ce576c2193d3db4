/*
 * Shows one archive in a window: its entries in a table, a destination, and buttons to extract or
 * compare. What the user does goes through the underscore methods to controller_, which does the
 * work and answers with signals; the slots connected in the constructor turn these into texts and
 * button states. show_place(), show_summary() and show_extract_label() read the controller's model
 * afresh at each call, so they must be called after a change to it. Actions that need the whole
 * table hold back while it is being read. open_archive_window() keeps one window per archive.
 */
#include "archive_window.hpp"
#include "translations.hpp"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <utility>
#include <vector>

#include "job.hpp"
#include "paths.hpp"
#include "theme.hpp"
#include "varn/names.hpp"
#include "varn/varn.hpp"
#include "window_frame.hpp"

namespace parvello {

namespace {

// Alt+E presses it.
QString extract_all_text() {
    return QCoreApplication::translate("ArchiveWindow", "  &Extract all");
}
QString extracting_text() {
    return QCoreApplication::translate("ArchiveWindow", "  Extracting …");
}

// The list's own look, added to the window's style sheet.
QString list_style_sheet() {
    // The names in braces are placeholders, replaced below. The braces of the style rules
    // themselves are followed by a space, so no replacement touches them.
    QString sheet = QStringLiteral(R"(
QTableView#entry_list { background: {surface}; alternate-background-color: {input_bg}; border: 1px solid {border}; border-radius: 6px; color: {text}; selection-background-color: {accent}; selection-color: #ffffff; }
QTableView#entry_list QHeaderView::section { background: {btn_sec}; color: {sub}; border: none; border-bottom: 1px solid {border}; padding: 4px 8px; }
QTableView#entry_list QScrollBar:vertical { background: {surface}; width: 12px; margin: 0; border: none; }
QTableView#entry_list QScrollBar::handle:vertical { background: {border}; border-radius: 0; min-height: 24px; }
QTableView#entry_list QScrollBar::handle:vertical:hover { background: {sub}; }
QTableView#entry_list QScrollBar::add-line:vertical, QTableView#entry_list QScrollBar::sub-line:vertical { height: 0; }
QTableView#entry_list QScrollBar::add-page:vertical, QTableView#entry_list QScrollBar::sub-page:vertical { background: none; }
QPushButton[role="nav"] { background: {btn_sec}; color: {text}; border: none; border-radius: 6px; padding: 0 8px; }
QPushButton[role="nav"]:hover { background: {btn_sec_h}; }
QPushButton[role="nav"]:focus { border: 2px solid {accent}; }
QPushButton[role="nav"]:disabled { color: {sub}; }
QPushButton#compare_btn { background: {btn_sec}; color: {text}; border: none; border-radius: 8px; }
QPushButton#compare_btn:hover { background: {btn_sec_h}; }
QPushButton#compare_btn:focus { border: 2px solid {accent}; }
QPushButton#compare_btn:disabled { color: {sub}; }
)");
    // The braces belong to the names searched for, so "{btn_sec}" isn't found inside "{btn_sec_h}"
    // and the order of the replacements doesn't matter.
    const std::pair<const char*, const char*> colours[] = {
        {"{surface}", CLR_SURFACE},     {"{input_bg}", CLR_INPUT_BG}, {"{border}", CLR_BORDER},
        {"{text}", CLR_TEXT},           {"{accent}", CLR_ACCENT},     {"{btn_sec}", CLR_BTN_SEC},
        {"{btn_sec_h}", CLR_BTN_SEC_H}, {"{sub}", CLR_SUB},
    };
    for (const auto& [name, colour] : colours)
        sheet.replace(QLatin1StringView(name), QLatin1StringView(colour));
    return sheet;
}

// The windows open now, one per archive.
std::vector<QPointer<ArchiveWindow>>& open_windows() {
    // The list owns no window. A QPointer turns null when its window is deleted, and the entry
    // stays until open_archive_window() sweeps it out.
    static std::vector<QPointer<ArchiveWindow>> windows;
    return windows;
}

// The one name under which an archive is known, however it was reached.
QString archive_key(const QString& path) {
    // Links and ".." are resolved, so two ways to one file give the same key. canonicalFilePath()
    // is empty for a file that doesn't exist, and then the absolute path has to do.
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// Records the filter looks at between two looks at the event queue: a few
// milliseconds' work.
constexpr std::size_t SCAN_SLICE = 50000;
// The pause after a keystroke in the filter before the list follows it.
constexpr int FILTER_PAUSE_MS = 120;

bool same_archive(const QString& a, const QString& b) {
#ifdef _WIN32
    // Here "A.varn" and "a.varn" count as one archive; on other systems they are two.
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

}  // namespace

// --- the window -------------------------------------------------------------------

ArchiveWindow::ArchiveWindow(const QString& archive, std::shared_ptr<Dialogs> dialogs,
                             QWidget* parent)
    : QWidget(parent),
      dialogs_(dialogs ? std::move(dialogs) : std::make_shared<NativeDialogs>()),
      controller_(QFileInfo(archive).absoluteFilePath(), ArchiveForm{_dest_var, _prog_var},
                  dialogs_, this) {
    const QString& path = controller_.archive();
    setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" \u2014 ") +
                   QString::fromLatin1(APP_NAME));
    // About twenty rows of the list, or the size it was last closed at.
    const QSize remembered = ArchiveController::remembered_size();
    fit_to_screen(this, remembered.isValid() ? remembered : QSize(760, 960), QSize(560, 560));
    fill_background(this, CLR_BG);
    set_program_icon(this);

    _dest_var.set(default_extract_folder(path, varn::native_path_rule,
                                         [](const QString& p) { return QFileInfo::exists(p); }));

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    build_header(this, stack);
    _build_body(stack);
    build_footer(this, stack);
    setStyleSheet(window_style_sheet() + list_style_sheet());
    // This call and the two after it need the widgets of _build_body() and the style sheet: the
    // list's header is measured, then the buttons and the path line get their first state.
    keep_rows_visible();
    show_busy(false);
    show_place();

    _card->follow(controller_.job());
    connect(&controller_, &ArchiveController::status_changed, _card, &JobCard::show_status);
    connect(&controller_, &ArchiveController::checking, _card, &JobCard::show_pulse);
    connect(&controller_, &ArchiveController::busy_changed, this, &ArchiveWindow::show_busy);
    connect(&controller_, &ArchiveController::comparison_found, this,
            &ArchiveWindow::show_comparison);
    connect(&controller_, &ArchiveController::job_finished, this,
            &ArchiveWindow::extraction_finished);
    connect(&controller_, &ArchiveController::index_grew, this, &ArchiveWindow::index_grew);
    connect(&controller_, &ArchiveController::indexing_finished, this, &ArchiveWindow::index_done);
    connect(&controller_, &ArchiveController::archive_changed, this,
            &ArchiveWindow::archive_changed);
    setAcceptDrops(true);
    // Started after all the signals are connected, so that no batch and no end of the reading goes
    // unseen. show_summary() comes after it because its text depends on whether the reading runs.
    controller_.start_index();
    show_summary();
}

ArchiveWindow::~ArchiveWindow() {
    // A destructor's body runs before the members and child widgets go, so the workers end while
    // everything they report to still exists.
    controller_.stop_workers();
}

void ArchiveWindow::_build_body(QVBoxLayout* stack) {
    // The body scrolls when the window is too short for the form with five
    // rows of the list: the parts around the list give way, never the list.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("body"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes to the widgets of the form, not to the area that scrolls them.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("body_content"));
    fill_background(body, CLR_BG);
    auto* form = new QVBoxLayout(body);
    _form = form;
    form->setContentsMargins(24, 18, 24, 18);
    form->setSpacing(0);

    // Comes first because it makes the list, the filter field and its timer, which the tab order
    // and the shortcuts below use.
    _list_card(form);

    QVBoxLayout* dest =
        _section_card(form, QCoreApplication::translate("ArchiveWindow", "DESTINATION"));
    const PathRow dest_row = _path_row(
        dest, QCoreApplication::translate("ArchiveWindow", "Extract &to"), _dest_var,
        [this] { controller_.browse_dest(); },
        QCoreApplication::translate("ArchiveWindow", "The folder to unpack into"));
    dest_row.entry->setObjectName(QStringLiteral("dest_entry"));
    dest_row.button->setObjectName(QStringLiteral("dest_browse"));

    _card = new JobCard(_status_var, _prog_var,
                        QCoreApplication::translate("ArchiveWindow", "Extraction progress"),
                        QCoreApplication::translate("ArchiveWindow", "Cancel"), body);
    form->addWidget(_card);
    form->addSpacing(14);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    _extract_btn = new QPushButton(extract_all_text(), body);
    _extract_btn->setObjectName(QStringLiteral("extract_btn"));
    _extract_btn->setProperty("role", QStringLiteral("convert"));
    _extract_btn->setFixedHeight(46);
    _extract_btn->setFont(ui_font(14, true));
    _extract_btn->setCursor(Qt::PointingHandCursor);
    // The visible text changes with the rows picked and with the state of the job; the name a
    // screen reader gives stays the same.
    _extract_btn->setAccessibleName(QCoreApplication::translate("ArchiveWindow", "Extract"));
    connect(_extract_btn, &QPushButton::clicked, this, &ArchiveWindow::_start_extract);
    buttons->addWidget(_extract_btn, 1);
    _compare_btn =
        new QPushButton(QCoreApplication::translate("ArchiveWindow", "Compare with folder…"), body);
    _compare_btn->setObjectName(QStringLiteral("compare_btn"));
    _compare_btn->setProperty("role", QStringLiteral("cancel"));
    _compare_btn->setFixedHeight(46);
    _compare_btn->setFont(ui_font(13));
    _compare_btn->setCursor(Qt::PointingHandCursor);
    _compare_btn->setToolTip(QCoreApplication::translate(
        "ArchiveWindow", "Each file of the archive against the file of its name in a folder"));
    // Goes straight to the controller. The result comes back later through comparison_found, to
    // show_comparison().
    connect(_compare_btn, &QPushButton::clicked, &controller_, &ArchiveController::compare);
    buttons->addWidget(_compare_btn);
    form->addLayout(buttons);

    scroll->setWidget(body);
    stack->addWidget(scroll, 1);

    const std::vector<QWidget*> order{
        _back_btn,      _up_btn,         _filter_entry,          _list_view,
        dest_row.entry, dest_row.button, _card->cancel_button(), _extract_btn,
        _compare_btn};
    // setTabOrder() links one pair at a time, so the chain is built from its first widget to its
    // last: nine widgets, eight links.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
    // Enter in the destination field works like the Extract button, and does nothing while that
    // button is off.
    connect(dest_row.entry, &QLineEdit::returnPressed, this, [this] {
        if (_extract_btn->isEnabled()) _extract_btn->click();
    });
    // By default a key works wherever the focus is in the window. Each shortcut is a child of the
    // window and is deleted with it.
    const auto shortcut = [this](const QKeySequence& keys, auto action,
                                 Qt::ShortcutContext context = Qt::WindowShortcut) {
        auto* s = new QShortcut(keys, this);
        s->setContext(context);
        connect(s, &QShortcut::activated, this, action);
    };
    // Esc presses Cancel while an extraction runs, and otherwise clears the
    // filter.
    shortcut(QKeySequence(Qt::Key_Escape), [this] {
        // True means the key was used for cancelling, so one press doesn't also clear the filter.
        if (_card->press_cancel()) return;
        if (!_filter_entry->text().isEmpty()) {
            _filter_entry->clear();
            // clear() has just started the pause through textChanged. It is stopped and the empty
            // text applied at once, which saves a second run when the pause ends.
            filter_pause_->stop();
            _filter_changed();
        }
    });
    shortcut(QKeySequence::Find, [this] {
        _filter_entry->setFocus(Qt::ShortcutFocusReason);
        _filter_entry->selectAll();
    });
    shortcut(QKeySequence::Open, [this] {
        ask_and_open_archive(this, dialogs_, QFileInfo(controller_.archive()).absolutePath());
    });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { _go_back(); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Up), [this] { _go_up(); });
    // Bound to the list alone, because in the filter and destination fields Backspace has to go on
    // deleting text.
    auto* up = new QShortcut(QKeySequence(Qt::Key_Backspace), _list_view);
    up->setContext(Qt::WidgetShortcut);
    connect(up, &QShortcut::activated, this, &ArchiveWindow::_go_up);
    // The folder being written into cannot change under the extraction.
    _dest_entry = dest_row.entry;
    _dest_browse = dest_row.button;
}

void ArchiveWindow::_list_card(QVBoxLayout* form) {
    QVBoxLayout* card =
        _section_card(form, QCoreApplication::translate("ArchiveWindow", "ARCHIVE"));
    QWidget* inner = card->parentWidget();
    // The card that holds the list takes the height the window can spare.
    form->setStretchFactor(inner->parentWidget(), 1);

    // Found by its object name inside the card; fit_to_height() allows for its not being there.
    _list_title = inner->findChild<QLabel*>(QStringLiteral("card_title"));
    const QString& path = controller_.archive();
    QLabel* name = text_label(QFileInfo(path).fileName(), inner, ui_font(14, true), "");
    _name_lbl = name;
    name->setObjectName(QStringLiteral("archive_name"));
    // The label's own width doesn't count in the layout, so a long file name can't push the window
    // wider. The tool tip has the full path.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name->setToolTip(path);
    card->addWidget(name);
    card->addSpacing(2);
    QLabel* summary = text_label(QString(), inner, ui_font(12), "sub");
    summary->setObjectName(QStringLiteral("summary_lbl"));
    // From here on show_summary() sets only the variable, and the label follows it.
    _summary_var.bind(summary);
    card->addWidget(summary);
    card->addSpacing(8);
    _nav_row(card, inner);
    card->addSpacing(6);

    _list_view = new QTableView(inner);
    _list_view->setObjectName(QStringLiteral("entry_list"));
    // setModel() also makes the selection model, so the connection to selectionChanged below has
    // to come later than this.
    _list_view->setModel(&controller_.model());
    _list_view->setAccessibleName(
        QCoreApplication::translate("ArchiveWindow", "Files in the archive"));
    _list_view->setFont(ui_font(12));
    _list_view->setShowGrid(false);
    _list_view->setWordWrap(false);
    _list_view->setTextElideMode(Qt::ElideMiddle);
    _list_view->setAlternatingRowColors(true);
    _list_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    _list_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab leaves the list for the window's next part; arrows move in it.
    _list_view->setTabKeyNavigation(false);
    // Clicks on the header now reach the model's sort(). The next call makes names, ascending, the
    // first order.
    _list_view->setSortingEnabled(true);
    _list_view->sortByColumn(0, Qt::AscendingOrder);
    _list_view->setIconSize(QSize(16, 16));
    // Dragged out, the entries picked are unpacked where they land.
    _list_view->setDragEnabled(true);
    _list_view->setDragDropMode(QAbstractItemView::DragOnly);
    _list_view->setDefaultDropAction(Qt::CopyAction);
    _list_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No bar is needed: the name column stretches over whatever the size column leaves.
    _list_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Fixed sizes throughout: nothing is measured over all rows, so a million
    // of them cost what the visible ones cost.
    QHeaderView* row_header = _list_view->verticalHeader();
    row_header->hide();
    row_header->setSectionResizeMode(QHeaderView::Fixed);
    row_header->setDefaultSectionSize(24);
    QHeaderView* columns = _list_view->horizontalHeader();
    columns->setSectionResizeMode(0, QHeaderView::Stretch);
    columns->setSectionResizeMode(1, QHeaderView::Fixed);
    columns->resizeSection(1, 170);
    columns->setHighlightSections(false);
    card->addWidget(_list_view, 1);
    // Depending on the platform this is a double or a single click; Enter on the current row
    // counts as well.
    connect(_list_view, &QAbstractItemView::activated, this, &ArchiveWindow::_open_row);
    // The model's mimeData() comes back to the window here, which passes the picked rows on to the
    // controller.
    controller_.model().drag_data = [this](const QModelIndexList& rows) { return drag_data(rows); };

    // The menu of the rows picked; its keys work in the list without it.
    _entry_menu = new QMenu(this);
    _entry_menu->setObjectName(QStringLiteral("entry_menu"));
    // Each action is added twice: to the list, where its key works, and to the menu, where it is
    // seen. WidgetShortcut keeps Copy and Delete from acting on the rows while a text field has
    // the focus.
    const auto action = [&](const QString& text, const char* id, const QKeySequence& keys) {
        auto* a = new QAction(text, _list_view);
        a->setObjectName(QLatin1StringView(id));
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetShortcut);
        _list_view->addAction(a);
        _entry_menu->addAction(a);
        return a;
    };
    _open_action = action(QCoreApplication::translate("ArchiveWindow", "Open"), "open_action", {});
    _extract_to_action =
        action(QCoreApplication::translate("ArchiveWindow", "Extract…"), "extract_to_action", {});
    _copy_path_action = action(QCoreApplication::translate("ArchiveWindow", "Copy path"),
                               "copy_path_action", QKeySequence::Copy);
    // Opens the current row only, however many are picked. _open_row() ignores the invalid index
    // that comes when there is no current row.
    connect(_open_action, &QAction::triggered, this,
            [this] { _open_row(_list_view->currentIndex()); });
    connect(_extract_to_action, &QAction::triggered, this, &ArchiveWindow::_extract_to);
    connect(_copy_path_action, &QAction::triggered, this, &ArchiveWindow::_copy_paths);
    _entry_menu->addSeparator();
    _add_files_action = action(tr("Add files\u2026"), "add_files_action", {});
    _add_folder_action = action(tr("Add folder\u2026"), "add_folder_action", {});
    _remove_action = action(tr("Remove"), "remove_action", QKeySequence::Delete);
    // The folder is asked for when the action runs, not now, so files go into the folder then on
    // view.
    connect(_add_files_action, &QAction::triggered, this,
            [this] { controller_.add_files(folder_on_view()); });
    connect(_add_folder_action, &QAction::triggered, this,
            [this] { controller_.add_folder(folder_on_view()); });
    connect(_remove_action, &QAction::triggered, this, &ArchiveWindow::_remove_picked);
    _list_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(_list_view, &QWidget::customContextMenuRequested, this, &ArchiveWindow::_entry_menu_at);
    connect(_list_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ArchiveWindow::show_extract_label);
    // A model reset empties the selection without sending selectionChanged, so the button has to
    // follow the reset as well.
    connect(&controller_.model(), &QAbstractItemModel::modelReset, this,
            &ArchiveWindow::show_extract_label);

    // Stays hidden until index_done() finds the reading incomplete, and archive_changed() hides it
    // again before the next one.
    _error_lbl = new QLabel(inner);
    _error_lbl->setObjectName(QStringLiteral("index_error"));
    _error_lbl->setFont(ui_font(12));
    _error_lbl->setWordWrap(true);
    _error_lbl->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _error_lbl->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(CLR_ERROR));
    _error_lbl->hide();
    card->addSpacing(6);
    card->addWidget(_error_lbl);
}

void ArchiveWindow::_nav_row(QVBoxLayout* card, QWidget* inner) {
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    const auto nav_button = [&](const QString& text, const char* name, const QString& tip) {
        auto* b = new QPushButton(text, inner);
        b->setObjectName(QLatin1StringView(name));
        b->setProperty("role", QStringLiteral("nav"));
        b->setFixedHeight(30);
        b->setFont(ui_font(12));
        b->setToolTip(tip);
        // The button's text is a bare arrow, so the tip is also what a screen reader says.
        b->setAccessibleName(tip);
        row->addWidget(b);
        return b;
    };
    _back_btn = nav_button(QStringLiteral("←"), "back_btn",
                           QCoreApplication::translate("ArchiveWindow", "Back (Alt+Left)"));
    _up_btn = nav_button(QStringLiteral("↑"), "up_btn",
                         QCoreApplication::translate("ArchiveWindow", "Up (Alt+Up)"));
    connect(_back_btn, &QPushButton::clicked, this, &ArchiveWindow::_go_back);
    connect(_up_btn, &QPushButton::clicked, this, &ArchiveWindow::_go_up);
    _path_lbl = new ElidedLabel(inner);
    _path_lbl->setObjectName(QStringLiteral("path_lbl"));
    _path_lbl->setFont(ui_font(12));
    // A deep path would otherwise ask for its full width and widen the window. This way it takes
    // what the buttons and the filter leave.
    _path_lbl->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(_path_lbl, 1);

    _filter_entry = new QLineEdit(inner);
    _filter_entry->setObjectName(QStringLiteral("filter_entry"));
    _filter_entry->setPlaceholderText(
        QCoreApplication::translate("ArchiveWindow", "Filter names (Ctrl+F)"));
    _filter_entry->setAccessibleName(QCoreApplication::translate("ArchiveWindow", "Filter names"));
    _filter_entry->setClearButtonEnabled(true);
    _filter_entry->setFixedHeight(30);
    _filter_entry->setFont(ui_font(12));
    _filter_entry->setMinimumWidth(220);
    row->addWidget(_filter_entry);
    card->addLayout(row);

    filter_pause_ = new QTimer(this);
    filter_pause_->setSingleShot(true);
    filter_pause_->setInterval(FILTER_PAUSE_MS);
    // Each change starts the pause over: keys at 0, 100 and 200 ms lead to a single run at 320 ms.
    connect(_filter_entry, &QLineEdit::textChanged, filter_pause_, qOverload<>(&QTimer::start));
    connect(filter_pause_, &QTimer::timeout, this, &ArchiveWindow::_filter_changed);
    scan_timer_ = new QTimer(this);
    // With an interval of 0 the timer fires as soon as the waiting events are handled, so slices
    // of the scan alternate with clicks and keys.
    scan_timer_->setInterval(0);
    connect(scan_timer_, &QTimer::timeout, this, &ArchiveWindow::scan_slice);
    // Enter in the filter takes the keyboard to what it found.
    connect(_filter_entry, &QLineEdit::returnPressed, this, [this] {
        // The pause is cut short so that the list already follows the text when its first row is
        // made current. Only one slice is sure to be scanned by then; if it held no match, no row
        // is chosen.
        filter_pause_->stop();
        _filter_changed();
        _list_view->setFocus();
        if (controller_.model().rowCount() > 0 && !_list_view->currentIndex().isValid())
            _list_view->setCurrentIndex(controller_.model().index(0, 0));
    });
}

// --- fitting the screen -----------------------------------------------------------------

void ArchiveWindow::keep_rows_visible() {
    // A widget takes up the sizes of its style sheet when it is polished. Both are polished first,
    // or the header's height below could be the unstyled one.
    _list_view->ensurePolished();
    QHeaderView* columns = _list_view->horizontalHeader();
    columns->ensurePolished();
    // The rows, the header, and the frame at top and bottom. At 24 pixels a row, five rows take
    // 120 before the other two are added.
    _list_view->setMinimumHeight(MIN_ROWS * _list_view->verticalHeader()->defaultSectionSize() +
                                 columns->sizeHint().height() + 2 * _list_view->frameWidth());
    fit_to_height();
}

void ArchiveWindow::fit_to_height() {
    // Resize events can arrive before _build_body() has made the form, when there is nothing to
    // fit yet.
    if (_form == nullptr) return;
    const bool compact = height() < COMPACT_BELOW;
    // These bands are children of the window itself, so the search doesn't go deeper, and one that
    // isn't found is passed over.
    for (const char* band : {"header", "accent_line", "footer_line", "footer"})
        if (auto* w = findChild<QWidget*>(QLatin1StringView(band), Qt::FindDirectChildrenOnly))
            w->setVisible(!compact);
    _name_lbl->setVisible(!compact);
    if (_list_title != nullptr) _list_title->setVisible(!compact);
    // A low window gives up 12 pixels at the top; the other margins stay.
    _form->setContentsMargins(24, compact ? 6 : 18, 24, 18);
}

void ArchiveWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fit_to_height();
}

// --- reading the table ------------------------------------------------------------------

void ArchiveWindow::index_grew() {
    show_summary();
    // scan_slice() stops the timer once it has caught up with the index, so a batch that comes
    // later has to start it again.
    if (controller_.model().filtering() && !scan_timer_->isActive()) scan_timer_->start();
}

void ArchiveWindow::index_done() {
    if (!_return_to.empty()) {
        // Folder ids are given out anew at each reading, so the folder is looked up by its path.
        // ROOT means that it is gone, and then the list stays at the top folder.
        const std::uint32_t folder = controller_.model().find_folder(_return_to);
        _return_to.clear();
        if (folder != ArchiveModel::ROOT) controller_.model().show_folder(folder);
        show_place();
    }
    show_summary();
    show_extract_label();
    const varn::IndexOutcome& outcome = controller_.outcome();
    // What was read before the failure stays listed and usable, with the error beneath it.
    if (!outcome.complete()) {
        _error_lbl->setText(QString::fromStdString(varn::escape_text(outcome.error)));
        _error_lbl->show();
    }
    // Sent last, so that whoever listens finds the list and the labels settled.
    emit indexing_finished();
}

// --- browsing -------------------------------------------------------------------

void ArchiveWindow::_enter_folder(std::uint32_t folder) {
    // Opening a folder among other rows ends the filter. The blocker keeps textChanged from
    // starting the pause, and _filter_changed() applies the empty text directly, so the model
    // shows folders again before the next step.
    if (controller_.model().filtering()) {
        filter_pause_->stop();
        const QSignalBlocker quiet(_filter_entry);
        _filter_entry->clear();
        _filter_changed();
    }
    // After a filter the folder asked for may be the one the model still holds. It is on view
    // already, and no step is added to the history.
    if (folder != controller_.model().folder()) {
        history_.push_back(controller_.model().folder());
        controller_.model().show_folder(folder);
    }
    // The keyboard goes on in the list without picking anything.
    if (controller_.model().rowCount() > 0)
        _list_view->selectionModel()->setCurrentIndex(controller_.model().index(0, 0),
                                                      QItemSelectionModel::NoUpdate);
    show_place();
}

void ArchiveWindow::_go_up() {
    if (controller_.model().filtering() || controller_.model().folder() == ArchiveModel::ROOT)
        return;
    // Noted before _enter_folder() changes it, to find its row in the parent afterwards.
    // _enter_folder() also puts it in the history, so Back returns to it.
    const std::uint32_t left = controller_.model().folder();
    _enter_folder(controller_.model().parent_of(left));
    // The folder just left is where the keyboard stands.
    for (int r = 0; r < controller_.model().rowCount(); ++r) {
        const ArchiveModel::Row item = controller_.model().row(r);
        // Folders are listed before files, so the first file ends the search.
        if (!item.folder) break;
        if (item.id == left) {
            _list_view->selectionModel()->setCurrentIndex(controller_.model().index(r, 0),
                                                          QItemSelectionModel::NoUpdate);
            _list_view->scrollTo(controller_.model().index(r, 0));
            break;
        }
    }
}

void ArchiveWindow::_go_back() {
    // While a filter is set the list isn't a folder's, so there is no place to go back from.
    if (controller_.model().filtering() || history_.empty()) return;
    const std::uint32_t folder = history_.back();
    history_.pop_back();
    // Calls the model directly: _enter_folder() would add the folder being left to the history,
    // and Back would swing between two folders for ever.
    controller_.model().show_folder(folder);
    show_place();
}

void ArchiveWindow::_open_row(const QModelIndex& row) {
    // There may be no current row, and an index from a longer list may lie past the end; the
    // model's row() checks neither.
    if (!row.isValid() || row.row() >= controller_.model().rowCount()) return;
    const ArchiveModel::Row item = controller_.model().row(row.row());
    if (item.folder)
        _enter_folder(item.id);
    else
        controller_.open_record(item.id);
}

void ArchiveWindow::_filter_changed() {
    controller_.model().set_filter(_filter_entry->text());
    if (controller_.model().filtering()) {
        // The first slice is scanned at once, so an archive of up to 50,000 records shows its
        // matches without waiting for the timer. A larger one goes on from the event loop.
        scan_slice();
        if (!controller_.model().scanned()) scan_timer_->start();
    } else {
        scan_timer_->stop();
    }
    show_place();
    show_extract_label();
}

void ArchiveWindow::scan_slice() {
    // False means that nothing is left to look at for now. Left running, a timer with no interval
    // would keep the processor busy for nothing.
    if (!controller_.model().scan(SCAN_SLICE)) scan_timer_->stop();
    show_place();
}

void ArchiveWindow::show_place() {
    const bool filtering = controller_.model().filtering();
    _back_btn->setEnabled(!filtering && !history_.empty());
    _up_btn->setEnabled(!filtering && controller_.model().folder() != ArchiveModel::ROOT);
    // Under a filter this line counts the matches listed instead of naming a folder, and says "so
    // far" until all records have been looked at.
    if (filtering) {
        const auto n = static_cast<std::uint64_t>(controller_.model().rowCount());
        QString text =
            QCoreApplication::translate("ArchiveWindow", "%Ln match(es)", nullptr, count_arg(n));
        if (!controller_.model().scanned())
            text += QCoreApplication::translate("ArchiveWindow", " so far …");
        _path_lbl->set_full_text(text);
        return;
    }
    QString path = QFileInfo(controller_.archive()).fileName();
    // Inside x.varn the folder "a/b" reads "x.varn / a / b". The name is escaped before the
    // slashes are spaced out.
    const std::string& inside = controller_.model().folder_path(controller_.model().folder());
    if (!inside.empty()) {
        path +=
            QStringLiteral(" / ") +
            QString::fromStdString(varn::escape_name(inside)).replace(u'/', QStringLiteral(" / "));
    }
    _path_lbl->set_full_text(path);
}

// Rows picked while the table is still read may be folders whose records
// have not all come yet: they are extracted once it is read.
bool ArchiveWindow::picking_too_soon() const {
    return controller_.indexing() && picked_count() > 0;
}

void ArchiveWindow::show_extract_label() {
    // During a job the button holds the text that show_busy() gave it, which a change of the
    // selection must not replace. When the job ends, show_busy(false) calls this again, and busy()
    // has to be false by then.
    if (controller_.busy()) return;
    const std::uint64_t picked = picked_count();
    _extract_btn->setEnabled(!picking_too_soon());
    // A filter narrows the list, not what Extract takes: with nothing picked
    // it is the whole archive, and the button says so with its count.
    _extract_btn->setToolTip(
        picked == 0 && controller_.model().filtering()
            ? QCoreApplication::translate("ArchiveWindow",
                                          "The filter narrows the list only: pick rows "
                                          "(Ctrl+A picks every match) to extract just those")
            : QString());
    if (picked == 0 && controller_.model().filtering())
        _extract_btn->setText(
            QCoreApplication::translate("ArchiveWindow", "  &Extract all %Ln file(s)", nullptr,
                                        count_arg(controller_.model().entries().size())));
    else if (picked == 0)
        _extract_btn->setText(extract_all_text());
    else if (picked == 1)
        _extract_btn->setText(QCoreApplication::translate("ArchiveWindow", "  &Extract %Ln item(s)",
                                                          nullptr, count_arg(picked)));
    else
        _extract_btn->setText(QCoreApplication::translate("ArchiveWindow", "  &Extract %Ln item(s)",
                                                          nullptr, count_arg(picked)));
}

void ArchiveWindow::show_summary() {
    const varn::ArchiveIndex& index = controller_.model().entries();
    const std::uint64_t n = index.size();
    const QString files =
        QCoreApplication::translate("ArchiveWindow", "%Ln file(s)", nullptr, count_arg(n));
    // While the table is read only the files counted so far are given; their total size waits for
    // the end.
    if (controller_.indexing()) {
        _summary_var.set(QCoreApplication::translate("ArchiveWindow", "Reading …  ") + files);
        return;
    }
    QString text = files + QStringLiteral("  \u2022  ") + format_size(index.total_bytes());
    const varn::IndexOutcome& outcome = controller_.outcome();
    // The declared number is added only when the reading broke off, a number was given and it
    // differs: 80 read of 100 declared says 100, while a declared 0 is left out.
    if (!outcome.complete() && outcome.declared > 0 && outcome.declared != n)
        text += QCoreApplication::translate("ArchiveWindow", "  •  the archive declares %Ln",
                                            nullptr, count_arg(outcome.declared));
    _summary_var.set(text);
}

// --- extracting ---------------------------------------------------------------------

// Rows picked while the table is still read may be folders whose records
// have not all come yet: Extract waits until it is read.
void ArchiveWindow::_start_extract() {
    if (picking_too_soon()) return;
    // The destination is read at the click, without the blanks around it, so what was typed last
    // counts.
    controller_.extract(trim(_dest_var.get()), picked(), picked_count());
}

void ArchiveWindow::_extract_to() {
    // The menu set its actions when it opened, and the state may have changed since, so it is
    // tested again.
    if (controller_.busy() || picking_too_soon()) return;
    controller_.extract_to(picked(), picked_count());
}

std::uint64_t ArchiveWindow::picked_count() const {
    // Counted from the ranges, with no list of single rows, so a million rows picked at once cost
    // one subtraction. The list selects whole rows, so a range's height is its number of rows: 0
    // to 4 and 10 to 10 give 5 + 1 = 6.
    std::uint64_t rows = 0;
    for (const QItemSelectionRange& range : _list_view->selectionModel()->selection())
        rows += static_cast<std::uint64_t>(range.bottom() - range.top() + 1);
    return rows;
}

std::vector<int> ArchiveWindow::picked_rows() const {
    // Rows come range by range, as the selection holds them, which need not be from top to bottom.
    std::vector<int> rows;
    for (const QItemSelectionRange& range : _list_view->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r) rows.push_back(r);
    return rows;
}

std::shared_ptr<varn::Selection> ArchiveWindow::picked() const {
    const std::uint64_t count = picked_count();
    // A null answer stands for the whole archive. Every row of a filtered list doesn't count as
    // that, since those rows are only the matches.
    const ArchiveModel& model = controller_.model();
    // Nothing picked, or every row of the top folder: all of it.
    if (count == 0 || (!model.filtering() && model.folder() == ArchiveModel::ROOT &&
                       count == static_cast<std::uint64_t>(model.rowCount())))
        return nullptr;
    // Never null here: nothing picked is extracted while the table is read.
    return controller_.selection_of(picked_rows());
}

QMimeData* ArchiveWindow::drag_data(const QModelIndexList& rows) {
    // Null makes the model offer nothing, so no drag begins during a job.
    if (controller_.busy()) return nullptr;
    std::vector<int> picked;
    std::vector<std::string> names;
    for (const QModelIndex& i : rows) {
        // The view passes an index for each cell of a row; taking the first column alone counts
        // each row once.
        if (i.column() != 0) continue;
        picked.push_back(i.row());
        names.push_back(controller_.model().entry_name(i.row()));
    }
    if (picked.empty()) return nullptr;
    return controller_.drag_data(controller_.selection_of(picked), std::move(names));
}

// --- the context menu -------------------------------------------------------------------

void ArchiveWindow::_entry_menu_at(const QPoint& where) {
    const QModelIndex at = _list_view->indexAt(where);
    // A right click on a row not picked picks that row alone. On a picked row it leaves the
    // selection, so the menu acts on all of it.
    if (at.isValid() && !_list_view->selectionModel()->isRowSelected(at.row(), {}))
        _list_view->selectionModel()->setCurrentIndex(
            at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const bool any = _list_view->selectionModel()->hasSelection();
    _open_action->setEnabled(any && !controller_.busy());
    _extract_to_action->setEnabled(!controller_.busy() && !picking_too_soon());
    _copy_path_action->setEnabled(any);
    // Adding and removing need a table read to its end and no job running.
    const bool change = !controller_.busy() && !controller_.indexing();
    _add_files_action->setEnabled(change);
    _add_folder_action->setEnabled(change);
    _remove_action->setEnabled(any && change);
    // popup() returns at once and the actions arrive as signals. `where` is measured from the
    // list's viewport, below the header, so it is mapped from there.
    _entry_menu->popup(_list_view->viewport()->mapToGlobal(where));
}

void ArchiveWindow::_copy_paths() {
    // Names are copied one to a line as the archive holds them, without the escaping used on
    // screen. With nothing picked, the clipboard keeps what it has.
    QStringList names;
    for (const QItemSelectionRange& range : _list_view->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            names.push_back(QString::fromStdString(controller_.model().entry_name(r)));
    if (!names.isEmpty()) QGuiApplication::clipboard()->setText(names.join(u'\n'));
}

// --- changing the archive -------------------------------------------------------------

std::string ArchiveWindow::folder_on_view() const {
    // Matches come from many folders, so under a filter there is no single one on view, and
    // additions go to the top, whose path is empty too.
    const ArchiveModel& model = controller_.model();
    return model.filtering() ? std::string() : model.folder_path(model.folder());
}

void ArchiveWindow::_remove_picked() {
    // The Delete key leads here without the menu being opened, so the state is tested here as
    // well.
    if (controller_.busy() || controller_.indexing()) return;
    std::vector<std::string> names;
    // Rows lose their meaning once the table changes, so the names are collected first. A folder's
    // row gives the folder's path.
    for (int r : picked_rows()) names.push_back(controller_.model().entry_name(r));
    controller_.remove(names, names.size());
}

void ArchiveWindow::archive_changed() {
    // index_done() goes back to this path after the new reading. The path is kept, not the id,
    // because ids are given out anew; the history holds ids and is dropped for the same reason.
    _return_to = folder_on_view();
    history_.clear();
    _error_lbl->hide();
    if (!_filter_entry->text().isEmpty()) {
        // The field is emptied without textChanged, and both timers stop, so no pending run of the
        // old filter reaches the new table.
        const QSignalBlocker quiet(_filter_entry);
        _filter_entry->clear();
        filter_pause_->stop();
        scan_timer_->stop();
    }
    show_place();
    show_summary();
}

// Only what comes from elsewhere is taken: rows dragged out of this list
// and dropped back on it are not added again.
void ArchiveWindow::dragEnterEvent(QDragEnterEvent* event) {
    // source() is set only for drags that began in this program, so rows from another archive's
    // window are turned away too.
    if (event->source() != nullptr || !event->mimeData()->hasUrls()) return;
    // One address that isn't a local file refuses the whole drag.
    for (const QUrl& url : event->mimeData()->urls())
        if (!url.isLocalFile()) return;
    if (controller_.busy() || controller_.indexing()) return;
    event->acceptProposedAction();
}

void ArchiveWindow::dropEvent(QDropEvent* event) {
    // A job may have begun since the drag entered, so the state is tested again. The paths and the
    // folder on view are copied at the drop, and the delayed call is dropped if the window is
    // deleted first.
    if (event->source() != nullptr || controller_.busy() || controller_.indexing()) return;
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile());
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    // The drop returns at once; the change starts from the event loop.
    QTimer::singleShot(0, this,
                       [this, paths, into = folder_on_view()] { controller_.add(paths, into); });
}

// --- comparing with a folder ---------------------------------------------------------------

void ArchiveWindow::show_comparison(const ArchiveController::Comparison& found) {
    // One result is on view at a time: the older dialog is closed, and WA_DeleteOnClose has it
    // deleted.
    if (auto* old = findChild<QDialog*>(QStringLiteral("compare_dialog"))) old->close();
    auto* box = new QDialog(this, Qt::Window);
    box->setObjectName(QStringLiteral("compare_dialog"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QCoreApplication::translate("ArchiveWindow", "Compared with ") +
                        left_to_right(QDir::toNativeSeparators(found.folder)));
    box->resize(640, 520);
    auto* stack = new QVBoxLayout(box);
    const varn::CompareSummary& n = found.summary;
    auto* summary = new QLabel(
        QCoreApplication::translate(
            "ArchiveWindow", "%1 same  •  %2 differ  •  %3 missing  •  %4 only in the folder")
            .arg(format_count(n.same), format_count(n.differ), format_count(n.missing),
                 format_count(n.only_in_folder)),
        box);
    summary->setObjectName(QStringLiteral("compare_summary"));
    summary->setFont(ui_font(12, true));
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stack->addWidget(summary);
    auto* list = new QTreeWidget(box);
    list->setObjectName(QStringLiteral("compare_list"));
    list->setHeaderLabels({QCoreApplication::translate("ArchiveWindow", "Status"),
                           QCoreApplication::translate("ArchiveWindow", "Name")});
    list->setRootIsDecorated(false);
    // One row's height serves for all, so a long list needn't be measured row by row.
    list->setUniformRowHeights(true);
    list->setTextElideMode(Qt::ElideMiddle);
    list->setFont(ui_font(12));
    const auto kind_text = [](varn::Comparison k) {
        switch (k) {
            case varn::Comparison::same:
                return QCoreApplication::translate("ArchiveWindow", "same");
            case varn::Comparison::differs:
                return QCoreApplication::translate("ArchiveWindow", "differs");
            case varn::Comparison::missing:
                return QCoreApplication::translate("ArchiveWindow", "missing");
            case varn::Comparison::only_in_folder:
                return QCoreApplication::translate("ArchiveWindow", "only in the folder");
        }
        return QString();
    };
    // The rows are gathered first and handed over in one call, so the tree is updated once and not
    // for each file. It then owns them.
    QList<QTreeWidgetItem*> items;
    const auto add = [&](varn::Comparison k, const std::string& entry) {
        const QString name = QString::fromStdString(varn::escape_name(entry));
        auto* item = new QTreeWidgetItem({kind_text(k), name});
        item->setToolTip(1, name);
        items.push_back(item);
    };
    // What differs comes first, then the files that are alike.
    for (const varn::CompareEntry& e : found.differences) add(e.kind, e.entry);
    for (const std::string& e : found.alike) add(varn::Comparison::same, e);
    list->addTopLevelItems(items);
    list->header()->resizeSection(0, 150);
    stack->addWidget(list, 1);
    // The list of files alike may be shorter than their count: 1,500 alike with 1,000 listed says
    // 500 more. The test also keeps the unsigned difference from wrapping.
    if (n.same > found.alike.size()) {
        auto* more = new QLabel(
            QCoreApplication::translate("ArchiveWindow", "and %Ln more file(s) alike, not listed",
                                        nullptr, count_arg(n.same - found.alike.size())),
            box);
        stack->addWidget(more);
    }
    auto* close = new QPushButton(QCoreApplication::translate("ArchiveWindow", "Close"), box);
    close->setObjectName(QStringLiteral("compare_close"));
    connect(close, &QPushButton::clicked, box, &QDialog::close);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(close);
    stack->addLayout(row);
    // show() returns at once and the dialog isn't modal, so the archive's window stays usable
    // beside it.
    box->show();
}

void ArchiveWindow::show_busy(bool busy) {
    // Read-only rather than disabled, so the path can still be selected and copied during a job.
    _dest_entry->setReadOnly(busy);
    _dest_browse->setEnabled(!busy);
    _compare_btn->setEnabled(!busy);
    // When a job ends this is only the first step: show_extract_label() below turns the button off
    // again if rows are picked while the table is still read.
    _extract_btn->setEnabled(!busy);
    if (busy && !controller_.changing())
        _extract_btn->setText(extracting_text());
    else if (busy)
        _extract_btn->setText(tr("  Changing the archive \u2026"));
    else
        show_extract_label();
    _card->show_busy(busy);
}

void ArchiveWindow::closeEvent(QCloseEvent* event) {
    // The window cannot go while a drop waits in its event loop for the
    // files: the unpacking is cancelled and the window closes once it ended.
    if (controller_.dragging()) {
        controller_.close_after_drag();
        event->ignore();
        return;
    }
    // Closing cancels: the record being written is removed, and the window
    // goes only once its workers have ended.
    controller_.stop_workers();
    // The size of a maximized or full-screen window isn't kept, or the next one would open as a
    // normal window of that size.
    if (!isMaximized() && !isFullScreen()) ArchiveController::remember_size(size());
    // The files opened or dragged out from here go with the window.
    controller_.remove_scratch();
    QWidget::closeEvent(event);
}

ArchiveWindow* ask_and_open_archive(QWidget* parent, const std::shared_ptr<Dialogs>& dialogs,
                                    const QString& start) {
    const QString path = dialogs->choose_file(
        parent, QCoreApplication::translate("ArchiveWindow", "Open archive"),
        QCoreApplication::translate("ArchiveWindow", "VARN archives (*.varn);;All files (*)"),
        start_folder(start, QDir::homePath()));
    // An empty path means that the choice was cancelled, which needs no message.
    if (path.isEmpty()) return nullptr;
    // The dialog also offers all files, so the choice is checked before a window is made for it.
    if (!is_varn_archive(path)) {
        dialogs->warning(
            parent, QCoreApplication::translate("ArchiveWindow", "Not an archive"),
            QCoreApplication::translate("ArchiveWindow", "This file is not a VARN archive:\n") +
                left_to_right(QDir::toNativeSeparators(path)));
        return nullptr;
    }
    return open_archive_window(path, dialogs);
}

ArchiveWindow* open_archive_window(const QString& archive, std::shared_ptr<Dialogs> dialogs) {
    const QString key = archive_key(archive);
    auto& windows = open_windows();
    // Windows closed since the last call have left null pointers, which the loop below would
    // follow.
    std::erase_if(windows, [](const QPointer<ArchiveWindow>& w) { return w.isNull(); });
    for (const QPointer<ArchiveWindow>& w : windows) {
        // An archive already open has its window brought to the front, and no second one is made.
        // The key is worked out anew for each window, so a file reached by another path is still
        // recognized.
        if (same_archive(archive_key(w->archive()), key)) {
            w->show();
            w->raise();
            w->activateWindow();
            return w.data();
        }
    }
    auto* window = new ArchiveWindow(QFileInfo(archive).absoluteFilePath(), std::move(dialogs));
    // The window has no parent, so it deletes itself on closing; that also empties its QPointer in
    // the list.
    window->setAttribute(Qt::WA_DeleteOnClose);
    windows.emplace_back(window);
    window->show();
    return window;
}

}  // namespace parvello
