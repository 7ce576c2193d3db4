#include "archive_window.hpp"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

#include "job.hpp"
#include "paths.hpp"
#include "theme.hpp"
#include "varn/compare.hpp"
#include "varn/names.hpp"
#include "varn/varn.hpp"
#include "window_frame.hpp"

namespace parvello {

namespace {

// Unpacks `src` into `dest` as `options` say, its reports shown through
// `link`; the worker's part of an extraction job.
void extract_with_progress(WorkerLink& link, const std::string& src, const QString& dest,
                           const varn::ExtractOptions& options, std::stop_token stop) {
    FileProgress progress(link, QStringLiteral("Extracting  "));
    varn::extract_varn(
        src, dest.toStdString(),
        [&](std::uint64_t done, std::uint64_t total, const std::string& name) {
            progress.file(done, total, name);
        },
        [&](const varn::ByteProgress& bytes) { progress.bytes(bytes); }, std::move(stop), options);
    link.hand_fraction(1.0);
}

// Alt+E presses it.
const QString EXTRACT_ALL_TEXT = QStringLiteral("  &Extract all");
const QString EXTRACTING_TEXT = QStringLiteral("  Extracting \u2026");

// The list's own look, added to the window's style sheet.
QString list_style_sheet() {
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
    static std::vector<QPointer<ArchiveWindow>> windows;
    return windows;
}

// The one name under which an archive is known, however it was reached.
QString archive_key(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QSettings window_settings() {
    return QSettings(QSettings::UserScope, QStringLiteral("Parvello"),
                     QString::fromLatin1(APP_NAME));
}

// Records the filter looks at between two looks at the event queue: a few
// milliseconds' work.
constexpr std::size_t SCAN_SLICE = 50000;
// The pause after a keystroke in the filter before the list follows it.
constexpr int FILTER_PAUSE_MS = 120;

bool same_archive(const QString& a, const QString& b) {
#ifdef _WIN32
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
      archive_(QFileInfo(archive).absoluteFilePath()),
      dialogs_(dialogs ? std::move(dialogs) : std::make_shared<NativeDialogs>()),
      model_(this) {
    setWindowTitle(QFileInfo(archive_).fileName() + QStringLiteral(" \u2014 ") +
                   QString::fromLatin1(APP_NAME));
    // About twenty rows of the list, or the size it was last closed at.
    const QSize remembered = window_settings().value(QLatin1StringView(SIZE_KEY)).toSize();
    fit_to_screen(this, remembered.isValid() ? remembered : QSize(760, 960), QSize(560, 560));
    fill_background(this, CLR_BG);
    set_program_icon(this);

    _dest_var.set(default_extract_folder(archive_, varn::native_path_rule,
                                         [](const QString& p) { return QFileInfo::exists(p); }));

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    build_header(this, stack);
    _build_body(stack);
    build_footer(this, stack);
    setStyleSheet(window_style_sheet() + list_style_sheet());
    keep_rows_visible();
    show_busy(false);
    show_place();
    _start_index();
}

ArchiveWindow::~ArchiveWindow() {
    stop_workers();
}

void ArchiveWindow::_build_body(QVBoxLayout* stack) {
    // The body scrolls when the window is too short for the form with five
    // rows of the list: the parts around the list give way, never the list.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("body"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("body_content"));
    fill_background(body, CLR_BG);
    auto* form = new QVBoxLayout(body);
    _form = form;
    form->setContentsMargins(24, 18, 24, 18);
    form->setSpacing(0);

    _list_card(form);

    QVBoxLayout* dest = _section_card(form, QStringLiteral("DESTINATION"));
    const PathRow dest_row = _path_row(
        dest, QStringLiteral("Extract &to"), _dest_var, [this] { _browse_dest(); },
        QStringLiteral("The folder to unpack into"));
    dest_row.entry->setObjectName(QStringLiteral("dest_entry"));
    dest_row.button->setObjectName(QStringLiteral("dest_browse"));

    _card = new JobCard(_status_var, _prog_var, QStringLiteral("Extraction progress"),
                        QStringLiteral("Cancel"), body);
    _card->follow(extract_job_);
    form->addWidget(_card);
    form->addSpacing(14);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    _extract_btn = new QPushButton(EXTRACT_ALL_TEXT, body);
    _extract_btn->setObjectName(QStringLiteral("extract_btn"));
    _extract_btn->setProperty("role", QStringLiteral("convert"));
    _extract_btn->setFixedHeight(46);
    _extract_btn->setFont(ui_font(14, true));
    _extract_btn->setCursor(Qt::PointingHandCursor);
    _extract_btn->setAccessibleName(QStringLiteral("Extract"));
    connect(_extract_btn, &QPushButton::clicked, this, &ArchiveWindow::_start_extract);
    buttons->addWidget(_extract_btn, 1);
    _compare_btn = new QPushButton(QStringLiteral("Compare with folder\u2026"), body);
    _compare_btn->setObjectName(QStringLiteral("compare_btn"));
    _compare_btn->setProperty("role", QStringLiteral("cancel"));
    _compare_btn->setFixedHeight(46);
    _compare_btn->setFont(ui_font(13));
    _compare_btn->setCursor(Qt::PointingHandCursor);
    _compare_btn->setToolTip(
        QStringLiteral("Each file of the archive against the file of its name in a folder"));
    connect(_compare_btn, &QPushButton::clicked, this, &ArchiveWindow::_compare);
    buttons->addWidget(_compare_btn);
    form->addLayout(buttons);

    scroll->setWidget(body);
    stack->addWidget(scroll, 1);

    const std::vector<QWidget*> order{
        _back_btn,      _up_btn,         _filter_entry,          _list_view,
        dest_row.entry, dest_row.button, _card->cancel_button(), _extract_btn,
        _compare_btn};
    for (std::size_t i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
    connect(dest_row.entry, &QLineEdit::returnPressed, this, [this] {
        if (_extract_btn->isEnabled()) _extract_btn->click();
    });
    const auto shortcut = [this](const QKeySequence& keys, auto action,
                                 Qt::ShortcutContext context = Qt::WindowShortcut) {
        auto* s = new QShortcut(keys, this);
        s->setContext(context);
        connect(s, &QShortcut::activated, this, action);
    };
    // Esc presses Cancel while an extraction runs, and otherwise clears the
    // filter.
    shortcut(QKeySequence(Qt::Key_Escape), [this] {
        if (_card->press_cancel()) return;
        if (!_filter_entry->text().isEmpty()) {
            _filter_entry->clear();
            filter_pause_->stop();
            _filter_changed();
        }
    });
    shortcut(QKeySequence::Find, [this] {
        _filter_entry->setFocus(Qt::ShortcutFocusReason);
        _filter_entry->selectAll();
    });
    shortcut(QKeySequence::Open,
             [this] { ask_and_open_archive(this, dialogs_, QFileInfo(archive_).absolutePath()); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), [this] { _go_back(); });
    shortcut(QKeySequence(Qt::ALT | Qt::Key_Up), [this] { _go_up(); });
    auto* up = new QShortcut(QKeySequence(Qt::Key_Backspace), _list_view);
    up->setContext(Qt::WidgetShortcut);
    connect(up, &QShortcut::activated, this, &ArchiveWindow::_go_up);
    // The folder being written into cannot change under the extraction.
    _dest_entry = dest_row.entry;
    _dest_browse = dest_row.button;
}

void ArchiveWindow::_list_card(QVBoxLayout* form) {
    QVBoxLayout* card = _section_card(form, QStringLiteral("ARCHIVE"));
    QWidget* inner = card->parentWidget();
    // The card that holds the list takes the height the window can spare.
    form->setStretchFactor(inner->parentWidget(), 1);

    _list_title = inner->findChild<QLabel*>(QStringLiteral("card_title"));
    QLabel* name = text_label(QFileInfo(archive_).fileName(), inner, ui_font(14, true), "");
    _name_lbl = name;
    name->setObjectName(QStringLiteral("archive_name"));
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name->setToolTip(archive_);
    card->addWidget(name);
    card->addSpacing(2);
    QLabel* summary = text_label(QString(), inner, ui_font(12), "sub");
    summary->setObjectName(QStringLiteral("summary_lbl"));
    _summary_var.bind(summary);
    card->addWidget(summary);
    card->addSpacing(8);
    _nav_row(card, inner);
    card->addSpacing(6);

    _list_view = new QTableView(inner);
    _list_view->setObjectName(QStringLiteral("entry_list"));
    _list_view->setModel(&model_);
    _list_view->setAccessibleName(QStringLiteral("Files in the archive"));
    _list_view->setFont(ui_font(12));
    _list_view->setShowGrid(false);
    _list_view->setWordWrap(false);
    _list_view->setTextElideMode(Qt::ElideMiddle);
    _list_view->setAlternatingRowColors(true);
    _list_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    _list_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab leaves the list for the window's next part; arrows move in it.
    _list_view->setTabKeyNavigation(false);
    _list_view->setSortingEnabled(true);
    _list_view->sortByColumn(0, Qt::AscendingOrder);
    _list_view->setIconSize(QSize(16, 16));
    // Dragged out, the entries picked are unpacked where they land.
    _list_view->setDragEnabled(true);
    _list_view->setDragDropMode(QAbstractItemView::DragOnly);
    _list_view->setDefaultDropAction(Qt::CopyAction);
    _list_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _list_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Fixed sizes throughout: nothing is measured over all rows, so a million
    // of them cost what the visible ones cost.
    QHeaderView* rows = _list_view->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(24);
    QHeaderView* columns = _list_view->horizontalHeader();
    columns->setSectionResizeMode(0, QHeaderView::Stretch);
    columns->setSectionResizeMode(1, QHeaderView::Fixed);
    columns->resizeSection(1, 170);
    columns->setHighlightSections(false);
    card->addWidget(_list_view, 1);
    connect(_list_view, &QAbstractItemView::activated, this, &ArchiveWindow::_open_row);
    model_.drag_data = [this](const QModelIndexList& rows) { return drag_data(rows); };

    // The menu of the rows picked; its keys work in the list without it.
    _entry_menu = new QMenu(this);
    _entry_menu->setObjectName(QStringLiteral("entry_menu"));
    const auto action = [&](const QString& text, const char* name, const QKeySequence& keys) {
        auto* a = new QAction(text, _list_view);
        a->setObjectName(QLatin1StringView(name));
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetShortcut);
        _list_view->addAction(a);
        _entry_menu->addAction(a);
        return a;
    };
    _open_action = action(QStringLiteral("Open"), "open_action", {});
    _extract_to_action = action(QStringLiteral("Extract\u2026"), "extract_to_action", {});
    _copy_path_action = action(QStringLiteral("Copy path"), "copy_path_action", QKeySequence::Copy);
    connect(_open_action, &QAction::triggered, this,
            [this] { _open_row(_list_view->currentIndex()); });
    connect(_extract_to_action, &QAction::triggered, this, &ArchiveWindow::_extract_to);
    connect(_copy_path_action, &QAction::triggered, this, &ArchiveWindow::_copy_paths);
    _list_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(_list_view, &QWidget::customContextMenuRequested, this, &ArchiveWindow::_entry_menu_at);
    connect(_list_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ArchiveWindow::show_extract_label);
    connect(&model_, &QAbstractItemModel::modelReset, this, &ArchiveWindow::show_extract_label);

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
        b->setAccessibleName(tip);
        row->addWidget(b);
        return b;
    };
    _back_btn = nav_button(QStringLiteral("←"), "back_btn", QStringLiteral("Back (Alt+Left)"));
    _up_btn = nav_button(QStringLiteral("↑"), "up_btn", QStringLiteral("Up (Alt+Up)"));
    connect(_back_btn, &QPushButton::clicked, this, &ArchiveWindow::_go_back);
    connect(_up_btn, &QPushButton::clicked, this, &ArchiveWindow::_go_up);
    auto* place = new ElidedLabel(inner);
    _path_lbl = place;
    _path_lbl->setObjectName(QStringLiteral("path_lbl"));
    _path_lbl->setFont(ui_font(12));
    _path_lbl->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(_path_lbl, 1);

    _filter_entry = new QLineEdit(inner);
    _filter_entry->setObjectName(QStringLiteral("filter_entry"));
    _filter_entry->setPlaceholderText(QStringLiteral("Filter names (Ctrl+F)"));
    _filter_entry->setAccessibleName(QStringLiteral("Filter names"));
    _filter_entry->setClearButtonEnabled(true);
    _filter_entry->setFixedHeight(30);
    _filter_entry->setFont(ui_font(12));
    _filter_entry->setMinimumWidth(220);
    row->addWidget(_filter_entry);
    card->addLayout(row);

    filter_pause_ = new QTimer(this);
    filter_pause_->setSingleShot(true);
    filter_pause_->setInterval(FILTER_PAUSE_MS);
    connect(_filter_entry, &QLineEdit::textChanged, filter_pause_, qOverload<>(&QTimer::start));
    connect(filter_pause_, &QTimer::timeout, this, &ArchiveWindow::_filter_changed);
    scan_timer_ = new QTimer(this);
    scan_timer_->setInterval(0);
    connect(scan_timer_, &QTimer::timeout, this, &ArchiveWindow::scan_slice);
    // Enter in the filter takes the keyboard to what it found.
    connect(_filter_entry, &QLineEdit::returnPressed, this, [this] {
        filter_pause_->stop();
        _filter_changed();
        _list_view->setFocus();
        if (model_.rowCount() > 0 && !_list_view->currentIndex().isValid())
            _list_view->setCurrentIndex(model_.index(0, 0));
    });
}

// --- fitting the screen -----------------------------------------------------------------

void ArchiveWindow::keep_rows_visible() {
    _list_view->ensurePolished();
    QHeaderView* columns = _list_view->horizontalHeader();
    columns->ensurePolished();
    _list_view->setMinimumHeight(MIN_ROWS * _list_view->verticalHeader()->defaultSectionSize() +
                                 columns->sizeHint().height() + 2 * _list_view->frameWidth());
    fit_to_height();
}

void ArchiveWindow::fit_to_height() {
    if (_form == nullptr) return;
    const bool compact = height() < COMPACT_BELOW;
    for (const char* band : {"header", "accent_line", "footer_line", "footer"})
        if (auto* w = findChild<QWidget*>(QLatin1StringView(band), Qt::FindDirectChildrenOnly))
            w->setVisible(!compact);
    _name_lbl->setVisible(!compact);
    if (_list_title != nullptr) _list_title->setVisible(!compact);
    _form->setContentsMargins(24, compact ? 6 : 18, 24, 18);
}

void ArchiveWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fit_to_height();
}

// --- reading the table ------------------------------------------------------------------

void ArchiveWindow::_start_index() {
    indexing_ = true;
    show_summary();
    // `this` is used only in posted actions, which run only while its job exists.
    index_job_.start(
        [this, path = archive_.toStdString()](WorkerLink& link, std::stop_token stop) {
            varn::IndexOutcome outcome;
            try {
                outcome = varn::index_varn(
                    path,
                    [&](std::unique_ptr<varn::ArchiveIndex> batch) {
                        std::shared_ptr<varn::ArchiveIndex> shared(std::move(batch));
                        link.post([this, shared] { take_batch(*shared); });
                    },
                    stop);
            } catch (const varn::CancelledError&) {
                throw;  // the window is going
            } catch (const std::exception& e) {
                outcome.error = e.what();
            }
            link.post([this, outcome] { index_done(outcome); });
        },
        [](const Job::Outcome&) {});
}

void ArchiveWindow::take_batch(varn::ArchiveIndex& batch) {
    model_.append(std::move(batch));
    show_summary();
    if (model_.filtering() && !scan_timer_->isActive()) scan_timer_->start();
}

// --- browsing -------------------------------------------------------------------

void ArchiveWindow::_enter_folder(std::uint32_t folder) {
    if (model_.filtering()) {
        filter_pause_->stop();
        const QSignalBlocker quiet(_filter_entry);
        _filter_entry->clear();
        _filter_changed();
    }
    if (folder != model_.folder()) {
        history_.push_back(model_.folder());
        model_.show_folder(folder);
    }
    // The keyboard goes on in the list without picking anything.
    if (model_.rowCount() > 0)
        _list_view->selectionModel()->setCurrentIndex(model_.index(0, 0),
                                                      QItemSelectionModel::NoUpdate);
    show_place();
}

void ArchiveWindow::_go_up() {
    if (model_.filtering() || model_.folder() == ArchiveModel::ROOT) return;
    const std::uint32_t left = model_.folder();
    _enter_folder(model_.parent_of(left));
    // The folder just left is where the keyboard stands.
    for (int r = 0; r < model_.rowCount(); ++r) {
        const ArchiveModel::Row item = model_.row(r);
        if (!item.folder) break;
        if (item.id == left) {
            _list_view->selectionModel()->setCurrentIndex(model_.index(r, 0),
                                                          QItemSelectionModel::NoUpdate);
            _list_view->scrollTo(model_.index(r, 0));
            break;
        }
    }
}

void ArchiveWindow::_go_back() {
    if (model_.filtering() || history_.empty()) return;
    const std::uint32_t folder = history_.back();
    history_.pop_back();
    model_.show_folder(folder);
    show_place();
}

void ArchiveWindow::_open_row(const QModelIndex& row) {
    if (!row.isValid() || row.row() >= model_.rowCount()) return;
    const ArchiveModel::Row item = model_.row(row.row());
    if (item.folder)
        _enter_folder(item.id);
    else
        open_record(item.id);
}

void ArchiveWindow::_filter_changed() {
    model_.set_filter(_filter_entry->text());
    if (model_.filtering()) {
        scan_slice();
        if (!model_.scanned()) scan_timer_->start();
    } else {
        scan_timer_->stop();
    }
    show_place();
    show_extract_label();
}

void ArchiveWindow::scan_slice() {
    if (!model_.scan(SCAN_SLICE)) scan_timer_->stop();
    show_place();
}

void ArchiveWindow::show_place() {
    const bool filtering = model_.filtering();
    _back_btn->setEnabled(!filtering && !history_.empty());
    _up_btn->setEnabled(!filtering && model_.folder() != ArchiveModel::ROOT);
    auto* place = static_cast<ElidedLabel*>(_path_lbl);
    if (filtering) {
        const auto n = static_cast<std::uint64_t>(model_.rowCount());
        QString text =
            format_count(n) + (n == 1 ? QStringLiteral(" match") : QStringLiteral(" matches"));
        if (!model_.scanned()) text += QStringLiteral(" so far …");
        place->set_full_text(text);
        return;
    }
    QString path = QFileInfo(archive_).fileName();
    const std::string& inside = model_.folder_path(model_.folder());
    if (!inside.empty()) {
        path +=
            QStringLiteral(" / ") +
            QString::fromStdString(varn::escape_name(inside)).replace(u'/', QStringLiteral(" / "));
    }
    place->set_full_text(path);
}

// Rows picked while the table is still read may be folders whose records
// have not all come yet: they are extracted once it is read.
bool ArchiveWindow::picking_too_soon() const {
    return indexing_ && picked_rows() > 0;
}

void ArchiveWindow::show_extract_label() {
    if (extracting_) return;
    const std::uint64_t picked = picked_rows();
    _extract_btn->setEnabled(!picking_too_soon());
    // A filter narrows the list, not what Extract takes: with nothing picked
    // it is the whole archive, and the button says so with its count.
    _extract_btn->setToolTip(
        picked == 0 && model_.filtering()
            ? QStringLiteral("The filter narrows the list only: pick rows "
                             "(Ctrl+A picks every match) to extract just those")
            : QString());
    if (picked == 0 && model_.filtering())
        _extract_btn->setText(EXTRACT_ALL_TEXT + u' ' + format_count(model_.entries().size()) +
                              QStringLiteral(" files"));
    else if (picked == 0)
        _extract_btn->setText(EXTRACT_ALL_TEXT);
    else if (picked == 1)
        _extract_btn->setText(QStringLiteral("  &Extract 1 item"));
    else
        _extract_btn->setText(QStringLiteral("  &Extract ") + format_count(picked) +
                              QStringLiteral(" items"));
}

void ArchiveWindow::index_done(const varn::IndexOutcome& outcome) {
    outcome_ = outcome;
    indexing_ = false;
    model_.finish();
    show_summary();
    show_extract_label();
    if (!outcome.complete()) {
        _error_lbl->setText(QString::fromStdString(varn::escape_text(outcome.error)));
        _error_lbl->show();
    }
    emit indexing_finished();
}

void ArchiveWindow::show_summary() {
    const varn::ArchiveIndex& index = model_.entries();
    const std::uint64_t n = index.size();
    const QString files =
        format_count(n) + (n == 1 ? QStringLiteral(" file") : QStringLiteral(" files"));
    if (indexing_) {
        _summary_var.set(QStringLiteral("Reading \u2026  ") + files);
        return;
    }
    QString text = files + QStringLiteral("  \u2022  ") + format_size(index.total_bytes());
    if (!outcome_.complete() && outcome_.declared > 0 && outcome_.declared != n)
        text += QStringLiteral("  \u2022  the archive declares ") + format_count(outcome_.declared);
    _summary_var.set(text);
}

// --- extracting ---------------------------------------------------------------------

void ArchiveWindow::_browse_dest() {
    const QString path = dialogs_->choose_folder(this, QStringLiteral("Select destination folder"),
                                                 start_folder(_dest_var.get(), QDir::homePath()));
    if (!path.isEmpty()) _dest_var.set(path);
}

// Extract first looks at what is in the destination (on the worker, the bar
// busy): files that would be replaced are asked about, identical ones are
// left alone without asking, and only then is anything written.
void ArchiveWindow::_start_extract() {
    if (picking_too_soon()) return;
    start_extraction(trim(_dest_var.get()), picked());
}

void ArchiveWindow::_extract_to() {
    if (extracting_ || picking_too_soon()) return;
    const QString folder = dialogs_->choose_folder(this, QStringLiteral("Extract to"),
                                                   start_folder(_dest_var.get(), QDir::homePath()));
    if (!folder.isEmpty()) start_extraction(folder, picked());
}

std::uint64_t ArchiveWindow::picked_rows() const {
    std::uint64_t rows = 0;
    for (const QItemSelectionRange& range : _list_view->selectionModel()->selection())
        rows += static_cast<std::uint64_t>(range.bottom() - range.top() + 1);
    return rows;
}

std::shared_ptr<varn::Selection> ArchiveWindow::picked() const {
    const std::uint64_t rows = picked_rows();
    const QItemSelection chosen = _list_view->selectionModel()->selection();
    // Nothing picked, or every row of the top folder: all of it.
    if (rows == 0 || (!model_.filtering() && model_.folder() == ArchiveModel::ROOT &&
                      rows == static_cast<std::uint64_t>(model_.rowCount())))
        return nullptr;
    auto selection = std::make_shared<varn::Selection>();
    std::vector<std::uint32_t> folders;
    for (const QItemSelectionRange& range : chosen) {
        for (int r = range.top(); r <= range.bottom(); ++r) {
            const ArchiveModel::Row item = model_.row(r);
            if (item.folder)
                folders.push_back(item.id);
            else
                selection->records.push_back(item.id);
        }
    }
    model_.records_under(folders, selection->records);
    std::sort(selection->records.begin(), selection->records.end());
    selection->records.erase(std::unique(selection->records.begin(), selection->records.end()),
                             selection->records.end());
    // While the table is still read its index grows on this thread: the
    // extraction then reads its way to the records instead.
    selection->index = indexing_ ? nullptr : &model_.entries();
    return selection;
}

// Extract first looks at what is in the destination (on the worker, the bar
// busy): files that would be replaced are asked about, identical ones are
// left alone without asking, and only then is anything written.
void ArchiveWindow::start_extraction(const QString& dest,
                                     std::shared_ptr<varn::Selection> selection) {
    if (extracting_) return;
    if (dest.isEmpty()) {
        dialogs_->warning(this, QStringLiteral("Missing destination"),
                          QStringLiteral("Please select a destination folder."));
        return;
    }
    run_ = Run{Run::Kind::extract, dest, {}, selection ? picked_rows() : 0};
    extracting_ = true;
    show_busy(true);
    show_checking(true);
    auto summary = std::make_shared<varn::PreviewSummary>();
    // `this` is used only in posted actions, which run only while its job exists.
    extract_job_.start(
        [src = archive_.toStdString(), dest, selection, summary](WorkerLink& link,
                                                                 std::stop_token stop) {
            // Counted as found, so that a damaged archive's records before the
            // damage are asked about: the extraction then stops at the damage
            // and says so.
            try {
                summary->records =
                    varn::extract_preview(
                        src, dest.toStdString(),
                        [&](const varn::ExistingFile& f) {
                            ++summary->existing;
                            if (!f.identical) ++summary->differ;
                        },
                        [&](std::uint64_t done, std::uint64_t total, const std::string&) {
                            // Now and then, and the last count whole: the status
                            // ends on the number the box beside it speaks of.
                            if (done % 256 != 0 && done != total) return;
                            link.offer_status(QStringLiteral("Checking \u2026  ") +
                                                  format_count(done) +
                                                  (done == 1 ? QStringLiteral(" file")
                                                             : QStringLiteral(" files")),
                                              Tone::plain);
                        },
                        stop, selection.get())
                        .records;
                link.post_status(QStringLiteral("Checked  ") + format_count(summary->records) +
                                     (summary->records == 1 ? QStringLiteral(" file")
                                                            : QStringLiteral(" files")),
                                 Tone::plain);
            } catch (const varn::CancelledError&) {
                throw;
            } catch (const std::exception&) {
                // The extraction meets the same fault at the same record.
            }
        },
        [this, summary, selection](const Job::Outcome& outcome) {
            if (outcome.kind == Job::Outcome::Kind::done) {
                preview_done(*summary, selection);
                return;
            }
            _card->show_outcome(outcome, QStringLiteral("Cancelled"));
            extraction_done(outcome);
        },
        QStringLiteral("Checking \u2026"));
}

void ArchiveWindow::show_checking(bool checking) {
    if (!checking) _prog_var.set(0.0);
    _card->show_pulse(checking);
}

void ArchiveWindow::preview_done(const varn::PreviewSummary& summary,
                                 std::shared_ptr<varn::Selection> selection) {
    const QString& dest = run_.dest;
    show_checking(false);
    varn::OnExisting existing = varn::OnExisting::replace;
    if (summary.differ > 0) {
        const QString message =
            format_count(summary.existing) +
            (summary.existing == 1 ? QStringLiteral(" file already exists in ")
                                   : QStringLiteral(" files already exist in ")) +
            QDir::toNativeSeparators(dest) + QStringLiteral(" (") + format_count(summary.differ) +
            QStringLiteral(" differ).");
        const int choice = dialogs_->choose(
            this, QStringLiteral("Files exist"), message,
            {QStringLiteral("Replace"), QStringLiteral("Skip"), QStringLiteral("Keep both")});
        if (choice < 0) {
            extracting_ = false;
            show_busy(false);
            _card->show_status(QStringLiteral("Ready"), Tone::plain);
            emit extraction_finished();
            return;
        }
        existing = choice == 0   ? varn::OnExisting::replace
                   : choice == 1 ? varn::OnExisting::skip
                                 : varn::OnExisting::keep_both;
    }
    run_extract(dest, existing, std::move(selection));
}

void ArchiveWindow::run_extract(const QString& dest, varn::OnExisting existing,
                                std::shared_ptr<varn::Selection> selection) {
    _prog_var.set(0.0);
    const QString done = run_.kind == Run::Kind::open
                             ? QStringLiteral("Opened  ") + QFileInfo(run_.opened).fileName()
                             : QStringLiteral("Done  \u2192  ") + dest;
    auto tally = std::make_shared<varn::ExtractTally>();
    extract_job_.start(
        [src = archive_.toStdString(), dest, existing, selection, tally](WorkerLink& link,
                                                                         std::stop_token stop) {
            varn::ExtractOptions options;
            options.existing = existing;
            // Files that already hold their record's bytes stay as they are.
            options.leave_identical = true;
            options.tally = tally.get();
            options.selection = selection.get();
            extract_with_progress(link, src, dest, options, stop);
        },
        [this, done, tally](const Job::Outcome& outcome) {
            // How far a cancelled or failed run came.
            const QString written = format_count(tally->written) + QStringLiteral(" of ") +
                                    format_count(tally->records) + QStringLiteral(" files written");
            switch (outcome.kind) {
                case Job::Outcome::Kind::done:
                    _card->show_outcome(outcome, done);
                    break;
                case Job::Outcome::Kind::cancelled:
                    _card->show_outcome(outcome, QStringLiteral("Cancelled: ") + written);
                    break;
                case Job::Outcome::Kind::failed:
                    _card->show_outcome(outcome, QStringLiteral("Error: ") + outcome.message +
                                                     QStringLiteral(" (") + written +
                                                     QStringLiteral(")"));
                    break;
            }
            extraction_done(outcome);
        },
        QStringLiteral("Starting \u2026"));
}

void ArchiveWindow::_cancel_extract() {
    if (extracting_) extract_job_.cancel();
}

void ArchiveWindow::extraction_done(const Job::Outcome& outcome) {
    extracting_ = false;
    show_busy(false);
    const QString& dest = run_.dest;
    if (outcome.kind == Job::Outcome::Kind::done && run_.kind == Run::Kind::open) {
        dialogs_->open_file(run_.opened,
                            [window = QPointer<ArchiveWindow>(this), file = run_.opened] {
                                if (window) window->open_failed(file);
                            });
    } else if (outcome.kind == Job::Outcome::Kind::done) {
        const QString what = run_.items == 0 ? QStringLiteral("Archive extracted:\n")
                             : run_.items == 1
                                 ? QStringLiteral("1 item extracted:\n")
                                 : format_count(run_.items) + QStringLiteral(" items extracted:\n");
        offer_folder(*dialogs_, this, what + dest, dest);
    } else if (outcome.kind == Job::Outcome::Kind::failed) {
        dialogs_->error(this, QStringLiteral("Error"), outcome.message);
    }
    emit extraction_finished();
}

// --- opening one file ---------------------------------------------------------------

void ArchiveWindow::open_failed(const QString& file) {
    const QString name = QFileInfo(file).fileName();
    _card->show_status(QStringLiteral("Could not open  ") + name, Tone::error);
    const QString title = QStringLiteral("Could not open");
    const QString message =
        QStringLiteral("No application could open the file:\n") + QDir::toNativeSeparators(file);
    if (!dialogs_->offers_open_with()) {
        dialogs_->error(this, title, message);
        return;
    }
    if (dialogs_->error_with(this, title, message, QStringLiteral("Open with\u2026")))
        dialogs_->open_with(file);
}

QString ArchiveWindow::scratch_folder(const QString& purpose) {
    if (!scratch_) {
        scratch_ = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                   QStringLiteral("/parvello-converter-XXXXXX"));
        if (!scratch_->isValid()) {
            const QString why = scratch_->errorString();
            scratch_.reset();
            dialogs_->error(this, QStringLiteral("Error"),
                            QStringLiteral("No temporary folder could be made: ") + why);
            return {};
        }
    }
    const QString folder = scratch_->filePath(purpose + QString::number(++scratch_runs_));
    if (!QDir().mkpath(folder)) {
        dialogs_->error(this, QStringLiteral("Error"),
                        QStringLiteral("No temporary folder could be made: ") + folder);
        return {};
    }
    return folder;
}

// The record alone is unpacked, straight from its place in the archive, into
// a folder of the window's own, and handed to the desktop's application.
void ArchiveWindow::open_record(std::uint32_t record) {
    if (extracting_) return;
    const QString dest = scratch_folder(QStringLiteral("open-"));
    if (dest.isEmpty()) return;
    auto selection = std::make_shared<varn::Selection>();
    selection->records = {record};
    selection->index = indexing_ ? nullptr : &model_.entries();
    run_ = Run{Run::Kind::open, dest,
               dest + u'/' + QString::fromStdString(std::string(model_.entries().name(record))), 1};
    extracting_ = true;
    show_busy(true);
    show_checking(false);
    run_extract(dest, varn::OnExisting::replace, std::move(selection));
}

// --- dragging out ---------------------------------------------------------------------

namespace {

// The entries dragged out: unpacked into a folder of the window's own only
// when the place they are dropped on asks for them, and handed over there as
// the files' addresses.
class EntryDrag : public QMimeData {
public:
    EntryDrag(ArchiveWindow* window, std::shared_ptr<varn::Selection> selection,
              std::vector<std::string> names)
        : window_(window), selection_(std::move(selection)), names_(std::move(names)) {}

    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }

protected:
    QVariant retrieveData(const QString& type, QMetaType as) const override {
        if (type != u"text/uri-list") return {};
        if (!extracted_) {
            extracted_ = true;
            if (window_) urls_ = window_->extract_for_drag(selection_, names_);
        }
        if (as.id() == QMetaType::QByteArray) {
            QByteArray list;
            for (const QUrl& url : urls_) list += url.toEncoded() + "\r\n";
            return list;
        }
        QVariantList list;
        for (const QUrl& url : urls_) list.push_back(url);
        return list;
    }

private:
    QPointer<ArchiveWindow> window_;
    std::shared_ptr<varn::Selection> selection_;
    std::vector<std::string> names_;
    mutable bool extracted_ = false;
    mutable QList<QUrl> urls_;
};

}  // namespace

QMimeData* ArchiveWindow::drag_data(const QModelIndexList& rows) {
    if (extracting_) return nullptr;
    std::vector<int> picked_rows;
    for (const QModelIndex& i : rows)
        if (i.column() == 0) picked_rows.push_back(i.row());
    if (picked_rows.empty()) return nullptr;
    auto selection = std::make_shared<varn::Selection>();
    std::vector<std::uint32_t> folders;
    std::vector<std::string> names;
    for (int r : picked_rows) {
        const ArchiveModel::Row item = model_.row(r);
        (item.folder ? folders : selection->records).push_back(item.id);
        names.push_back(model_.entry_name(r));
    }
    if (indexing_ && !folders.empty()) return nullptr;  // their records are not all known yet
    model_.records_under(folders, selection->records);
    std::sort(selection->records.begin(), selection->records.end());
    selection->records.erase(std::unique(selection->records.begin(), selection->records.end()),
                             selection->records.end());
    selection->index = indexing_ ? nullptr : &model_.entries();
    return new EntryDrag(this, std::move(selection), std::move(names));
}

QList<QUrl> ArchiveWindow::extract_for_drag(const std::shared_ptr<varn::Selection>& selection,
                                            const std::vector<std::string>& names) {
    if (extracting_ || drag_wait_ != nullptr) return {};
    const QString dest = scratch_folder(QStringLiteral("drag-"));
    if (dest.isEmpty()) return {};
    const Job::Outcome outcome = unpack_for_drag(dest, selection);
    if (outcome.kind != Job::Outcome::Kind::done) {
        // Nothing cut short is handed out.
        QDir(dest).removeRecursively();
        if (outcome.kind == Job::Outcome::Kind::failed)
            dialogs_->error(this, QStringLiteral("Error"), outcome.message);
        return {};
    }
    QList<QUrl> urls;
    for (const std::string& name : names)
        urls.push_back(QUrl::fromLocalFile(dest + u'/' + QString::fromStdString(name)));
    return urls;
}

// The place dropped on waits for the files: they are unpacked on the worker,
// the window's bar and Cancel following, while this thread runs an event loop
// of its own with a progress box and its Cancel (shown once the wait is
// noticeable), so that the window repaints and answers throughout.
Job::Outcome ArchiveWindow::unpack_for_drag(const QString& dest,
                                            const std::shared_ptr<varn::Selection>& selection) {
    run_ = Run{Run::Kind::drag, dest, {}, 0};
    extracting_ = true;
    show_busy(true);
    show_checking(false);
    _prog_var.set(0.0);
    QEventLoop wait;
    drag_wait_ = &wait;
    Job::Outcome ended{Job::Outcome::Kind::cancelled, {}};
    QProgressDialog box(QStringLiteral("Unpacking the files dragged out \u2026"),
                        QStringLiteral("Cancel"), 0, 1000, this);
    box.setObjectName(QStringLiteral("drag_progress"));
    box.setWindowTitle(QStringLiteral("Extracting"));
    // Not modal: the window answers while the drop waits (its own Cancel and
    // Esc included); what would start other work there waits for this.
    box.setWindowModality(Qt::NonModal);
    box.setAutoClose(false);
    box.setAutoReset(false);
    box.setMinimumDuration(400);
    connect(&box, &QProgressDialog::canceled, this, [this] { extract_job_.cancel(); });
    connect(&extract_job_, &Job::fraction_changed, &box,
            [&box](double f) { box.setValue(static_cast<int>(f * 1000)); });
    const bool started = extract_job_.start(
        [src = archive_.toStdString(), dest, selection](WorkerLink& link, std::stop_token stop) {
            varn::ExtractOptions options;
            options.selection = selection.get();
            extract_with_progress(link, src, dest, options, stop);
        },
        [&ended, &wait](const Job::Outcome& outcome) {
            ended = outcome;
            wait.quit();
        },
        QStringLiteral("Starting \u2026"));
    if (started) wait.exec();
    drag_wait_ = nullptr;
    extracting_ = false;
    show_busy(false);
    switch (ended.kind) {
        case Job::Outcome::Kind::done:
            _card->show_outcome(ended, QStringLiteral("Handed over where dropped"));
            break;
        case Job::Outcome::Kind::cancelled:
            _card->show_outcome(ended, QStringLiteral("Cancelled: nothing handed over"));
            break;
        case Job::Outcome::Kind::failed:
            _card->show_outcome(ended, QStringLiteral("Error: ") + ended.message);
            break;
    }
    emit extraction_finished();
    // A close asked for while the drop waited comes now.
    if (close_after_drag_) QTimer::singleShot(0, this, &QWidget::close);
    return ended;
}

// --- the context menu -------------------------------------------------------------------

void ArchiveWindow::_entry_menu_at(const QPoint& where) {
    const QModelIndex at = _list_view->indexAt(where);
    if (at.isValid() && !_list_view->selectionModel()->isRowSelected(at.row(), {}))
        _list_view->selectionModel()->setCurrentIndex(
            at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const bool any = _list_view->selectionModel()->hasSelection();
    _open_action->setEnabled(any && !extracting_);
    _extract_to_action->setEnabled(!extracting_ && !picking_too_soon());
    _copy_path_action->setEnabled(any);
    _entry_menu->popup(_list_view->viewport()->mapToGlobal(where));
}

void ArchiveWindow::_copy_paths() {
    QStringList names;
    for (const QItemSelectionRange& range : _list_view->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            names.push_back(QString::fromStdString(model_.entry_name(r)));
    if (!names.isEmpty()) QGuiApplication::clipboard()->setText(names.join(u'\n'));
}

// --- comparing with a folder ---------------------------------------------------------------

void ArchiveWindow::_compare() {
    if (extracting_) return;
    const QString folder = dialogs_->choose_folder(this, QStringLiteral("Compare with folder"),
                                                   start_folder(_dest_var.get(), QDir::homePath()));
    if (folder.isEmpty()) return;
    run_ = Run{Run::Kind::compare, folder, {}, 0};
    extracting_ = true;
    show_busy(true);
    show_checking(false);
    auto found = std::make_shared<Comparison>();
    extract_job_.start(
        [src = archive_.toStdString(), folder, found](WorkerLink& link, std::stop_token stop) {
            found->summary = varn::compare_varn(
                src, folder.toStdString(),
                [&](const varn::CompareEntry& e) {
                    // The differences all; the files alike as many as a list shows.
                    if (e.kind != varn::Comparison::same)
                        found->differences.push_back(e);
                    else if (found->alike.size() < MAX_ALIKE_LISTED)
                        found->alike.push_back(e.entry);
                    static const QString comparing = QStringLiteral("Comparing  ");
                    link.offer_status(comparing, Tone::plain, e.entry);
                },
                [&](const varn::ByteProgress& bytes) {
                    if (bytes.total > 0)
                        link.offer_fraction(static_cast<double>(bytes.done) /
                                            static_cast<double>(bytes.total));
                },
                stop);
            link.hand_fraction(1.0);
        },
        [this, found](const Job::Outcome& outcome) { comparison_done(outcome, *found); },
        QStringLiteral("Comparing \u2026"));
}

void ArchiveWindow::comparison_done(const Job::Outcome& outcome, const Comparison& found) {
    extracting_ = false;
    show_busy(false);
    switch (outcome.kind) {
        case Job::Outcome::Kind::cancelled:
            _card->show_outcome(outcome, QStringLiteral("Cancelled"));
            break;
        case Job::Outcome::Kind::failed:
            _card->show_outcome(outcome, QStringLiteral("Error: ") + outcome.message);
            dialogs_->error(this, QStringLiteral("Error"), outcome.message);
            break;
        case Job::Outcome::Kind::done:
            _card->show_status(found.summary.identical()
                                   ? QStringLiteral("Identical to ") + run_.dest
                                   : QStringLiteral("Compared with ") + run_.dest,
                               found.summary.identical() ? Tone::success : Tone::plain);
            show_comparison(found);
            break;
    }
    emit extraction_finished();
}

void ArchiveWindow::show_comparison(const Comparison& found) {
    if (auto* old = findChild<QDialog*>(QStringLiteral("compare_dialog"))) old->close();
    auto* box = new QDialog(this, Qt::Window);
    box->setObjectName(QStringLiteral("compare_dialog"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("Compared with ") + QDir::toNativeSeparators(run_.dest));
    box->resize(640, 520);
    auto* stack = new QVBoxLayout(box);
    const varn::CompareSummary& n = found.summary;
    auto* summary =
        new QLabel(format_count(n.same) + QStringLiteral(" same  \u2022  ") +
                       format_count(n.differ) + QStringLiteral(" differ  \u2022  ") +
                       format_count(n.missing) + QStringLiteral(" missing  \u2022  ") +
                       format_count(n.only_in_folder) + QStringLiteral(" only in the folder"),
                   box);
    summary->setObjectName(QStringLiteral("compare_summary"));
    summary->setFont(ui_font(12, true));
    summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stack->addWidget(summary);
    auto* list = new QTreeWidget(box);
    list->setObjectName(QStringLiteral("compare_list"));
    list->setHeaderLabels({QStringLiteral("Status"), QStringLiteral("Name")});
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setTextElideMode(Qt::ElideMiddle);
    list->setFont(ui_font(12));
    const auto kind_text = [](varn::Comparison k) {
        switch (k) {
            case varn::Comparison::same:
                return QStringLiteral("same");
            case varn::Comparison::differs:
                return QStringLiteral("differs");
            case varn::Comparison::missing:
                return QStringLiteral("missing");
            case varn::Comparison::only_in_folder:
                return QStringLiteral("only in the folder");
        }
        return QString();
    };
    QList<QTreeWidgetItem*> items;
    const auto add = [&](varn::Comparison k, const std::string& entry) {
        const QString name = QString::fromStdString(varn::escape_name(entry));
        auto* item = new QTreeWidgetItem({kind_text(k), name});
        item->setToolTip(1, name);
        items.push_back(item);
    };
    for (const varn::CompareEntry& e : found.differences) add(e.kind, e.entry);
    for (const std::string& e : found.alike) add(varn::Comparison::same, e);
    list->addTopLevelItems(items);
    list->header()->resizeSection(0, 150);
    stack->addWidget(list, 1);
    if (n.same > found.alike.size()) {
        auto* more = new QLabel(QStringLiteral("and ") + format_count(n.same - found.alike.size()) +
                                    QStringLiteral(" more files alike, not listed"),
                                box);
        stack->addWidget(more);
    }
    auto* close = new QPushButton(QStringLiteral("Close"), box);
    close->setObjectName(QStringLiteral("compare_close"));
    connect(close, &QPushButton::clicked, box, &QDialog::close);
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(close);
    stack->addLayout(row);
    box->show();
}

void ArchiveWindow::show_busy(bool busy) {
    _dest_entry->setReadOnly(busy);
    _dest_browse->setEnabled(!busy);
    _compare_btn->setEnabled(!busy);
    _extract_btn->setEnabled(!busy);
    if (busy)
        _extract_btn->setText(EXTRACTING_TEXT);
    else
        show_extract_label();
    _card->show_busy(busy);
}

void ArchiveWindow::stop_workers() {
    index_job_.cancel();
    extract_job_.cancel();
    index_job_.cancel_and_join();
    extract_job_.cancel_and_join();
}

void ArchiveWindow::closeEvent(QCloseEvent* event) {
    // The window cannot go while a drop waits in its event loop for the
    // files: the unpacking is cancelled and the window closes once it ended.
    if (drag_wait_ != nullptr) {
        close_after_drag_ = true;
        extract_job_.cancel();
        event->ignore();
        return;
    }
    // Closing cancels: the record being written is removed, and the window
    // goes only once its workers have ended.
    stop_workers();
    if (!isMaximized() && !isFullScreen())
        window_settings().setValue(QLatin1StringView(SIZE_KEY), size());
    // The files opened or dragged out from here go with the window.
    scratch_.reset();
    QWidget::closeEvent(event);
}

ArchiveWindow* ask_and_open_archive(QWidget* parent, const std::shared_ptr<Dialogs>& dialogs,
                                    const QString& start) {
    const QString path =
        dialogs->choose_file(parent, QStringLiteral("Open archive"),
                             QStringLiteral("VARN archives (*.varn);;All files (*)"),
                             start_folder(start, QDir::homePath()));
    if (path.isEmpty()) return nullptr;
    if (!is_varn_archive(path)) {
        dialogs->warning(
            parent, QStringLiteral("Not an archive"),
            QStringLiteral("This file is not a VARN archive:\n") + QDir::toNativeSeparators(path));
        return nullptr;
    }
    return open_archive_window(path, dialogs);
}

ArchiveWindow* open_archive_window(const QString& archive, std::shared_ptr<Dialogs> dialogs) {
    const QString key = archive_key(archive);
    auto& windows = open_windows();
    std::erase_if(windows, [](const QPointer<ArchiveWindow>& w) { return w.isNull(); });
    for (const QPointer<ArchiveWindow>& w : windows) {
        if (same_archive(archive_key(w->archive()), key)) {
            w->show();
            w->raise();
            w->activateWindow();
            return w.data();
        }
    }
    auto* window = new ArchiveWindow(QFileInfo(archive).absoluteFilePath(), std::move(dialogs));
    window->setAttribute(Qt::WA_DeleteOnClose);
    windows.emplace_back(window);
    window->show();
    return window;
}

}  // namespace parvello
