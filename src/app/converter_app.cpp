#include "converter_app.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSocketNotifier>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#endif
#if defined(__linux__)
#include <xcb/xproto.h>
#endif

#include "archive_window.hpp"
#include "job.hpp"
#include "paths.hpp"
#include "translations.hpp"
#include "window_frame.hpp"

namespace parvello {

namespace {

// Alt+C presses it.
QString convert_text() {
    return QCoreApplication::translate("ConverterApp", "  &Convert to VARN");
}
QString converting_text() {
    return QCoreApplication::translate("ConverterApp", "  Converting …");
}

// The local files and folders that `data` carries; none when any of them
// is not local.
QStringList local_paths(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return {};
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) return {};
        paths.push_back(url.toLocalFile());
    }
    return paths;
}

// Accepts a drag that carries local paths, whether it enters or moves.
void accept_local_paths(QDropEvent* event) {
    if (local_paths(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

// Appends to `stack` a transparent row of radio buttons, one per text, left
// to right, and returns them. An "&" in a text marks its Alt+letter.
std::vector<QRadioButton*> _radio_row(QVBoxLayout* stack, const std::vector<QString>& choices) {
    auto* row = new QFrame(stack->parentWidget());
    row->setObjectName(QStringLiteral("radio_row"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 6, 0, 0);
    line->setSpacing(0);
    std::vector<QRadioButton*> radios;
    for (const QString& text : choices) {
        auto* r = new QRadioButton(text, row);
        r->setFont(ui_font(12));
        r->setCursor(Qt::PointingHandCursor);
        r->setAccessibleName(plain_text(text));
        line->addWidget(r);
        line->addSpacing(20);
        radios.push_back(r);
    }
    line->addStretch(1);
    stack->addWidget(row);
    return radios;
}

}  // namespace

ConverterApp::ConverterApp(std::shared_ptr<Dialogs> dialogs, QWidget* parent)
    : QWidget(parent),
      dialogs_(dialogs ? std::move(dialogs) : std::make_shared<NativeDialogs>()),
      controller_(ConversionForm{_source_var, _dest_var, _name_var, _prog_var}, dialogs_, this) {
    setWindowTitle(QString::fromLatin1(APP_NAME));
    fill_background(this, CLR_BG);

    set_program_icon(this);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    _build_header(stack);
    _build_body(stack);
    _build_footer(stack);
    _card->follow(controller_.job());
    connect(&controller_, &ConversionController::status_changed, _card, &JobCard::show_status);
    connect(&controller_, &ConversionController::busy_changed, this, &ConverterApp::show_busy);
    connect(&controller_, &ConversionController::field_named, this, &ConverterApp::focus_field);
    connect(&controller_, &ConversionController::scanning, _card,
            [this] { _card->show_pulse(true); });
    // Set once the form is built: style rules keyed by object names and
    // properties are worked out when a widget first meets the sheet.
    setStyleSheet(window_style_sheet());
    // The window's own size; when the form does not fit, the body scrolls.
    fit_to_screen(this, QSize(640, 560), QSize(560, 490));
    setAcceptDrops(true);
    // The keyboard starts in the source field.
    _source_entry->setFocus();
}

ConverterApp::~ConverterApp() = default;

void ConverterApp::_build_header(QVBoxLayout* stack) {
    build_header(this, stack);
}

void ConverterApp::_build_body(QVBoxLayout* stack) {
    auto* body = new QScrollArea(this);
    body->setObjectName(QStringLiteral("body"));
    body->setWidgetResizable(true);
    body->setFrameShape(QFrame::NoFrame);
    // The frame itself is no stop for Tab: the keyboard goes from Convert
    // back to the first field, not to an invisible frame.
    body->setFocusPolicy(Qt::NoFocus);
    body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(body);
    content->setObjectName(QStringLiteral("body_content"));
    fill_background(content, CLR_BG);
    auto* form = new QVBoxLayout(content);
    // The space above the first card and below Convert belongs to the form
    // and scrolls with it.
    form->setContentsMargins(24, 18, 24, 18);
    form->setSpacing(0);

    QVBoxLayout* source =
        _section_card(form, QCoreApplication::translate("ConverterApp", "SOURCE"));
    const PathRow src_row = _path_row(
        source, QCoreApplication::translate("ConverterApp", "&File or folder to compress"),
        _source_var, [this] { controller_._browse_source(); },
        QCoreApplication::translate("ConverterApp", "Click Browse or drag a file / folder here"));
    src_row.entry->setObjectName(QStringLiteral("source_entry"));
    _source_entry = src_row.entry;
    // Several sources taken together are listed in the field's tooltip.
    connect(&controller_, &ConversionController::sources_changed, this,
            [this, tip = _source_entry->toolTip()](const QStringList& sources) {
                QStringList shown;
                for (const QString& s : sources) shown.push_back(QDir::toNativeSeparators(s));
                _source_entry->setToolTip(sources.isEmpty() ? tip : shown.join(u'\n'));
            });
    src_row.button->setObjectName(QStringLiteral("source_browse"));
    const std::vector<QRadioButton*> radios =
        _radio_row(source, {QCoreApplication::translate("ConverterApp", "Fol&der"),
                            QCoreApplication::translate("ConverterApp", "&Single file")});
    radios[0]->setObjectName(QStringLiteral("folder_radio"));
    radios[1]->setObjectName(QStringLiteral("file_radio"));
    // The radios show the controller's choice and make it.
    const auto kind_radio = [radios](SourceKind kind) {
        return radios[kind == SourceKind::folder ? 0 : 1];
    };
    kind_radio(controller_.source_kind())->setChecked(true);
    for (const SourceKind kind : {SourceKind::folder, SourceKind::file}) {
        connect(kind_radio(kind), &QRadioButton::toggled, this, [this, kind](bool on) {
            if (on) controller_.set_source_kind(kind);
        });
    }
    connect(&controller_, &ConversionController::source_kind_changed, this,
            [kind_radio](SourceKind kind) { kind_radio(kind)->setChecked(true); });

    QVBoxLayout* dest =
        _section_card(form, QCoreApplication::translate("ConverterApp", "DESTINATION"));
    const PathRow dest_row = _path_row(
        dest, QCoreApplication::translate("ConverterApp", "&Output folder"), _dest_var,
        [this] { controller_._browse_dest(); },
        QCoreApplication::translate("ConverterApp", "Where to save the .varn archive"),
        QCoreApplication::translate("ConverterApp", "B&rowse …"));
    dest_row.entry->setObjectName(QStringLiteral("dest_entry"));
    _dest_entry = dest_row.entry;
    dest_row.button->setObjectName(QStringLiteral("dest_browse"));
    dest->addSpacing(10);
    QLabel* name_label = text_label(QCoreApplication::translate("ConverterApp", "&Archive name"),
                                    dest->parentWidget(), ui_font(12), "sub");
    dest->addWidget(name_label);
    dest->addSpacing(4);
    QGridLayout* name_grid = two_column_row(dest);
    QWidget* name_row = name_grid->parentWidget();
    QLineEdit* name_entry = form_entry(name_row, QStringLiteral("archive"),
                                       QCoreApplication::translate("ConverterApp", "Archive name"));
    name_entry->setObjectName(QStringLiteral("name_entry"));
    _name_entry = name_entry;
    name_label->setBuddy(name_entry);
    _name_var.bind(name_entry);
    name_grid->addWidget(name_entry, 0, 0);
    // ".varn", not "varn.", right to left.
    name_grid->addWidget(
        text_label(left_to_right(QStringLiteral(".varn")), name_row, ui_font(12, true), "accent"),
        0, 1);

    _progress_card(form);

    _convert_btn = new QPushButton(convert_text(), content);
    _convert_btn->setObjectName(QStringLiteral("convert_btn"));
    _convert_btn->setProperty("role", QStringLiteral("convert"));
    _convert_btn->setFixedHeight(46);
    _convert_btn->setFont(ui_font(14, true));
    _convert_btn->setCursor(Qt::PointingHandCursor);
    _convert_btn->setAccessibleName(QCoreApplication::translate("ConverterApp", "Convert to VARN"));
    connect(_convert_btn, &QPushButton::clicked, &controller_,
            &ConversionController::_start_convert);
    form->addWidget(_convert_btn);
    form->addStretch(1);

    body->setWidget(content);
    stack->addWidget(body, 1);

    // The keyboard reaches every control in the order of the form, and
    // Enter in any entry presses the convert button.
    const std::vector<QWidget*> order{src_row.entry, src_row.button,         radios[0],
                                      radios[1],     dest_row.entry,         dest_row.button,
                                      name_entry,    _card->cancel_button(), _convert_btn};
    for (std::size_t i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
    for (QLineEdit* entry : {src_row.entry, dest_row.entry, name_entry}) {
        connect(entry, &QLineEdit::returnPressed, this, [this] {
            if (_convert_btn->isEnabled()) _convert_btn->click();
        });
    }
    auto* open = new QShortcut(QKeySequence::Open, this);
    connect(open, &QShortcut::activated, this, &ConverterApp::_open_archive);
    // Esc presses Cancel while a conversion runs.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { _card->press_cancel(); });
}

void ConverterApp::_progress_card(QVBoxLayout* stack) {
    _card = new JobCard(
        _status_var, _prog_var, QCoreApplication::translate("ConverterApp", "Conversion progress"),
        QCoreApplication::translate("ConverterApp", "Cancel conversion"), stack->parentWidget());
    stack->addWidget(_card);
    stack->addSpacing(14);
}

void ConverterApp::_build_footer(QVBoxLayout* stack) {
    build_footer(this, stack);
}

void ConverterApp::show_busy(bool busy) {
    QPushButton* cancel = _card->cancel_button();
    const bool had_focus = _convert_btn->hasFocus() || cancel->hasFocus();
    _card->show_busy(busy);
    _convert_btn->setEnabled(!busy);
    _convert_btn->setText(busy ? converting_text() : convert_text());
    // The keyboard stays on the button that does something now.
    if (had_focus) (busy ? cancel : _convert_btn)->setFocus();
}

void ConverterApp::focus_field(ConversionController::Field field) {
    QLineEdit* entry = field == ConversionController::Field::source ? _source_entry
                       : field == ConversionController::Field::dest ? _dest_entry
                                                                    : _name_entry;
    entry->setFocus(Qt::OtherFocusReason);
    entry->selectAll();
}

void ConverterApp::closeEvent(QCloseEvent* event) {
    controller_.cancel_and_join();
    QWidget::closeEvent(event);
}

void ConverterApp::_open_archive() {
    ask_and_open_archive(this, dialogs_, _dest_var.get());
}

// --- drag and drop --------------------------------------------------------------

void ConverterApp::dragEnterEvent(QDragEnterEvent* event) {
    accept_local_paths(event);
}

void ConverterApp::dragMoveEvent(QDragMoveEvent* event) {
    accept_local_paths(event);
}

void ConverterApp::dropEvent(QDropEvent* event) {
    const QStringList paths = local_paths(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    // An archive alone opens in its own window; it is not a source to pack.
    // Several items are packed together.
    if (paths.size() == 1 && is_varn_archive(paths.front()))
        open_archive_window(paths.front());
    else
        controller_.take_sources(paths);
    event->acceptProposedAction();
}

#ifndef _WIN32
namespace {

// The write end is written from the signal handler, the read end watched by
// the event loop.
int end_pipe[2] = {-1, -1};

extern "C" void on_end_signal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(end_pipe[1], &byte, 1);
}

// SIGTERM, SIGHUP (the session ending, its terminal gone) and SIGINT close
// every window as the person would: a conversion or an extraction under way
// is cancelled, its temporary file removed and the old archive kept, and the
// program ends.
void end_on_signals() {
    if (::pipe2(end_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(end_pipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char drained[16];
        while (::read(end_pipe[0], drained, sizeof drained) > 0) {
        }
        QApplication::closeAllWindows();
        QApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = on_end_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &action, nullptr);
}

// Cancels the work of every window and waits for its worker, touching
// nothing of the display.
void cancel_all_work() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* converter = qobject_cast<ConverterApp*>(top))
            converter->controller().cancel_and_join();
        else if (auto* archive = qobject_cast<ArchiveWindow*>(top))
            archive->cancel_and_join();
    }
}

// Qt's X11 connection calls exit() when the display goes away under the
// program (the X server killed, the session gone without a signal): exit()
// runs this on the event loop's thread, the windows still there. The work
// under way is cancelled as a close would cancel it, so that its temporary is
// removed and the old archive kept, before the process ends. After a normal
// end the application is gone and there is nothing to do.
extern "C" void cancel_work_at_exit() {
    const QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread()) return;
    cancel_all_work();
}

#if defined(__linux__)
// A window destroyed from outside (xdotool windowclose, a window manager's
// kill) gets no close event: Qt would keep the program running without it,
// the conversion going on. Its destruction closes the widget as the person
// would, which cancels the work; the last window closed ends the program.
class DestroyedWindows : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
        const auto window = static_cast<const xcb_destroy_notify_event_t*>(message)->window;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->internalWinId() != window) continue;
            // After Qt has seen the event itself.
            QTimer::singleShot(0, top, [w = QPointer<QWidget>(top)] {
                if (w) w->close();
            });
        }
        return false;
    }
};
#endif

}  // namespace
#endif

int run_until_closed() {
#ifndef _WIN32
    end_on_signals();
    std::atexit(cancel_work_at_exit);
#endif
#if defined(__linux__)
    DestroyedWindows destroyed;
    qApp->installNativeEventFilter(&destroyed);
#endif
    return QApplication::exec();
}

}  // namespace parvello
