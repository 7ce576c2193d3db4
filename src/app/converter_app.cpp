#include "converter_app.hpp"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "lanczos.hpp"
#include "paths.hpp"
#include "varn/varn.hpp"
#include "worker_link.hpp"

namespace parvello {

namespace {

const QString CONVERT_TEXT = QStringLiteral("  Convert to VARN");
const QString CONVERTING_TEXT = QStringLiteral("  Converting \u2026");

// The one local file or folder that `data` carries, or an empty text.
QString single_local_path(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
    return urls.front().toLocalFile();
}

}  // namespace

ConverterApp::ConverterApp(std::shared_ptr<Dialogs> dialogs, QWidget* parent)
    : QWidget(parent),
      _running(std::make_shared<std::atomic<bool>>(false)),
      dialogs_(dialogs ? std::move(dialogs) : std::make_shared<NativeDialogs>()) {
    setWindowTitle(QString::fromLatin1(APP_NAME));
    resize(640, 560);
    setMinimumSize(560, 490);
    setAutoFillBackground(true);
    QPalette bg = palette();
    bg.setColor(QPalette::Window, QColor(CLR_BG));
    setPalette(bg);

    // The window icon is optional: any failure leaves it out.
    const QString icon_file = icon_path(QStringLiteral("icon_converter.ico"));
    if (QImageReader(icon_file).canRead()) {
        QIcon icon(icon_file);
        if (!icon.isNull()) setWindowIcon(icon);
    }

    link_ = WorkerLink::make(this, this);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    _build_header();
    _build_body();
    _build_footer();

    // The keyboard reaches every control in the order of the form, and
    // Enter in any entry presses the convert button.
    setTabOrder(source_entry_, source_browse_);
    setTabOrder(source_browse_, folder_radio_);
    setTabOrder(folder_radio_, file_radio_);
    setTabOrder(file_radio_, dest_entry_);
    setTabOrder(dest_entry_, dest_browse_);
    setTabOrder(dest_browse_, name_entry_);
    setTabOrder(name_entry_, _convert_btn);
    for (QLineEdit* entry : {source_entry_, dest_entry_, name_entry_}) {
        connect(entry, &QLineEdit::returnPressed, this, [this] {
            if (_convert_btn->isEnabled()) _convert_btn->click();
        });
    }
    setAcceptDrops(true);
}

ConverterApp::~ConverterApp() = default;

void ConverterApp::_build_header() {
    header_ = new QFrame(this);
    header_->setObjectName(QStringLiteral("header"));
    header_->setFixedHeight(66);
    header_->setStyleSheet(QStringLiteral("QFrame#header { background: %1; border: none; border-radius: 0; }").arg(CLR_HEADER));
    auto* row = new QHBoxLayout(header_);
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
                header_icon_ = new QLabel(header_);
                header_icon_->setFixedSize(36, 36);
                header_icon_->setPixmap(QPixmap::fromImage(small));
                header_icon_->setStyleSheet(QStringLiteral("background: transparent;"));
                row->addSpacing(18);
                row->addWidget(header_icon_, 0, Qt::AlignVCenter);
                row->addSpacing(8);
            }
        }
    } catch (const std::exception&) {
        header_icon_ = nullptr;
    }

    auto* title = new QFrame(header_);
    title->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    auto* title_row = new QHBoxLayout(title);
    title_row->setContentsMargins(0, 0, 0, 4);
    title_row->setSpacing(0);
    title_label_ = text_label(QStringLiteral("Parvello"), title, ui_font(20, true), "#5bbfff");
    title_row->addWidget(title_label_, 0, Qt::AlignBottom);
    title_row->addWidget(text_label(QStringLiteral(" Converter"), title, ui_font(20), "#ffffff"), 0,
                         Qt::AlignBottom);
    row->addWidget(title);
    row->addStretch(1);

    auto* version = text_label(QStringLiteral("v") + QString::fromLatin1(VERSION), header_, ui_font(11), "#7fb3d3");
    row->addSpacing(20);
    row->addWidget(version, 0, Qt::AlignVCenter);
    row->addSpacing(20);
    layout()->addWidget(header_);

    auto* accent = new QFrame(this);
    accent->setObjectName(QStringLiteral("accent_line"));
    accent->setFixedHeight(3);
    accent->setStyleSheet(QStringLiteral("QFrame#accent_line { background: %1; border: none; border-radius: 0; }").arg(CLR_ACCENT));
    layout()->addWidget(accent);
}

void ConverterApp::_build_body() {
    body_ = new QScrollArea(this);
    body_->setObjectName(QStringLiteral("body"));
    body_->setWidgetResizable(true);
    body_->setFrameShape(QFrame::NoFrame);
    body_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body_->setStyleSheet(QStringLiteral(
        "QScrollArea#body { background: %1; border: none; }"
        "QScrollBar:vertical { background: %1; width: 12px; margin: 0; border: none; }"
        "QScrollBar::handle:vertical { background: %2; border-radius: 0; min-height: 24px; }"
        "QScrollBar::handle:vertical:hover { background: %3; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
                             .arg(CLR_BG, CLR_BORDER, CLR_SUB));
    auto* content = new QWidget(body_);
    content->setObjectName(QStringLiteral("body_content"));
    content->setAutoFillBackground(true);
    QPalette bg = content->palette();
    bg.setColor(QPalette::Window, QColor(CLR_BG));
    content->setPalette(bg);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(24, 18, 24, 18);
    stack->setSpacing(0);

    // SOURCE
    QWidget* source = _section_card(content, QStringLiteral("SOURCE"));
    PathRow src_row = _path_row(source, QStringLiteral("File or folder to compress"), _source_var,
                                [this] { _browse_source(); },
                                QStringLiteral("Click Browse or drag a file / folder here"));
    source_entry_ = src_row.entry;
    source_browse_ = src_row.button;
    auto* radios = new QFrame(source);
    radios->setStyleSheet(QStringLiteral("QFrame { background: transparent; border: none; }"));
    auto* radio_row = new QHBoxLayout(radios);
    radio_row->setContentsMargins(0, 6, 0, 0);
    radio_row->setSpacing(0);
    const QString radio_style = QStringLiteral(
        "QRadioButton { color: %1; background: transparent; spacing: 6px; }"
        "QRadioButton::indicator { width: 14px; height: 14px; border-radius: 9px; border: 2px solid %4;"
        " background: %5; }"
        "QRadioButton::indicator:hover { border-color: %3; }"
        "QRadioButton::indicator:checked { width: 8px; height: 8px; border: 5px solid %2; }"
        "QRadioButton::indicator:checked:hover { border-color: %3; }")
                                    .arg(CLR_SUB, CLR_ACCENT, CLR_ACCENT_H, CLR_BORDER, CLR_SURFACE);
    auto make_radio = [&](const QString& text, const QString& value) {
        auto* r = new QRadioButton(text, radios);
        r->setFont(ui_font(12));
        r->setStyleSheet(radio_style);
        r->setCursor(Qt::PointingHandCursor);
        r->setAccessibleName(text);
        _type_var.bind(r, value);
        radio_row->addWidget(r);
        radio_row->addSpacing(20);
        return r;
    };
    folder_radio_ = make_radio(QStringLiteral("Folder"), QStringLiteral("folder"));
    file_radio_ = make_radio(QStringLiteral("Single file"), QStringLiteral("file"));
    radio_row->addStretch(1);
    source->layout()->addWidget(radios);

    // DESTINATION
    QWidget* dest = _section_card(content, QStringLiteral("DESTINATION"));
    PathRow dest_row = _path_row(dest, QStringLiteral("Output folder"), _dest_var, [this] { _browse_dest(); },
                                 QStringLiteral("Where to save the .varn archive"));
    dest_entry_ = dest_row.entry;
    dest_browse_ = dest_row.button;
    auto* dest_stack = qobject_cast<QVBoxLayout*>(dest->layout());
    dest_stack->addSpacing(10);
    auto* name_label = text_label(QStringLiteral("Archive name"), dest, ui_font(12), CLR_SUB);
    dest_stack->addWidget(name_label);
    dest_stack->addSpacing(4);
    QFrame* name_row = nullptr;
    QGridLayout* name_grid = two_column_row(dest, &name_row);
    name_entry_ = form_entry(name_row, QStringLiteral("archive"), QStringLiteral("Archive name"));
    name_label->setBuddy(name_entry_);
    _name_var.bind(name_entry_);
    name_grid->addWidget(name_entry_, 0, 0);
    name_grid->addWidget(text_label(QStringLiteral(".varn"), name_row, ui_font(12, true), CLR_ACCENT), 0, 1);
    dest_stack->addWidget(name_row);

    // Progress card: no stripe, no title.
    auto* card = new QFrame(content);
    card->setObjectName(QStringLiteral("progress_card"));
    card->setStyleSheet(QStringLiteral("QFrame#progress_card { background: %1; border: 1px solid %2; border-radius: 10px; }")
                            .arg(CLR_SURFACE, CLR_BORDER));
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* card_stack = new QVBoxLayout(card);
    card_stack->setContentsMargins(17, 13, 17, 13);  // 16 and 12 inside the border
    card_stack->setSpacing(0);
    _pbar = new QProgressBar(card);
    _pbar->setFixedHeight(8);
    _pbar->setTextVisible(false);
    _pbar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; }"
                                        "QProgressBar::chunk { background: %2; border-radius: 4px; }")
                             .arg(CLR_BORDER, CLR_ACCENT));
    _prog_var.set(0.0);
    _prog_var.bind(_pbar);
    card_stack->addWidget(_pbar);
    card_stack->addSpacing(6);
    _status_lbl = new QLabel(card);
    _status_lbl->setFont(ui_font(12));
    _status_lbl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A long status (a deep file name) must not widen the window.
    _status_lbl->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette status_palette = _status_lbl->palette();
    status_palette.setColor(QPalette::WindowText, QColor(CLR_SUB));
    _status_lbl->setPalette(status_palette);
    _status_var.bind(_status_lbl);
    card_stack->addWidget(_status_lbl);
    stack->addWidget(card);
    stack->addSpacing(14);

    _convert_btn = new QPushButton(CONVERT_TEXT, content);
    _convert_btn->setFixedHeight(46);
    _convert_btn->setFont(ui_font(14, true));
    _convert_btn->setCursor(Qt::PointingHandCursor);
    _convert_btn->setAccessibleName(QStringLiteral("Convert to VARN"));
    _convert_btn->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: #ffffff; border: none; border-radius: 8px; }"
                                               "QPushButton:hover { background: %2; }"
                                               "QPushButton:focus { border: 2px solid %3; }"
                                               "QPushButton:disabled { background: %2; color: #b3d4ea; }")
                                    .arg(CLR_ACCENT, CLR_ACCENT_H, CLR_HEADER));
    connect(_convert_btn, &QPushButton::clicked, this, &ConverterApp::_start_convert);
    stack->addWidget(_convert_btn);
    stack->addStretch(1);

    body_->setWidget(content);
    layout()->addWidget(body_);
    qobject_cast<QVBoxLayout*>(layout())->setStretchFactor(body_, 1);
}

void ConverterApp::_build_footer() {
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("footer_line"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("QFrame#footer_line { background: %1; border: none; border-radius: 0; }").arg(CLR_BORDER));
    layout()->addWidget(line);

    footer_ = new QFrame(this);
    footer_->setObjectName(QStringLiteral("footer"));
    footer_->setMinimumHeight(28);
    footer_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    footer_->setStyleSheet(QStringLiteral("QFrame#footer { background: #e8edf4; border: none; border-radius: 0; }"));
    auto* row = new QHBoxLayout(footer_);
    row->setContentsMargins(16, 0, 16, 0);
    row->addWidget(text_label(QStringLiteral("Parvello Converter  \u2022  Custom VARN archive format"), footer_,
                               ui_font(10), CLR_SUB),
                   0, Qt::AlignVCenter);
    row->addStretch(1);
    layout()->addWidget(footer_);
}

// --- controller ---------------------------------------------------------------

void ConverterApp::set_source(const QString& path) {
    _source_var.set(path);
    if (_name_var.get().isEmpty()) _name_var.set(stem(path, varn::native_path_rule));
}

void ConverterApp::_browse_source() {
    QString path;
    if (_type_var.get() == u"folder") {
        path = dialogs_->choose_folder(this, QStringLiteral("Select source folder"));
    } else {
        // "*.*" hides names without a dot outside Windows; "*" matches all.
#ifdef _WIN32
        const QString filter = QStringLiteral("All files (*.*)");
#else
        const QString filter = QStringLiteral("All files (*)");
#endif
        path = dialogs_->choose_file(this, QStringLiteral("Select source file"), filter);
    }
    if (path.isEmpty()) return;
    set_source(path);
}

void ConverterApp::_browse_dest() {
    QString path = dialogs_->choose_folder(this, QStringLiteral("Select destination folder"));
    if (!path.isEmpty()) _dest_var.set(path);
}

void ConverterApp::_start_convert() {
    const QString src = trim(_source_var.get());
    const QString dest = trim(_dest_var.get());
    const ArchiveName name = normalise_name(_name_var.get(), src, varn::native_path_rule);
    _name_var.set(name.field);
    if (src.isEmpty()) {
        dialogs_->warning(this, QStringLiteral("Missing source"), QStringLiteral("Please select a source file or folder."));
        return;
    }
    if (dest.isEmpty()) {
        dialogs_->warning(this, QStringLiteral("Missing destination"), QStringLiteral("Please select a destination folder."));
        return;
    }
    if (_running->load()) return;
    const QString out = join_output(dest, name.file, varn::native_path_rule);
    _running->store(true);
    _convert_btn->setEnabled(false);
    _convert_btn->setText(CONVERTING_TEXT);
    _prog_var.set(0.0);
    _set_status(QStringLiteral("Starting \u2026"), QString::fromLatin1(CLR_SUB));
    std::thread(&ConverterApp::_worker, link_, _running, QPointer<ConverterApp>(this), src.toStdString(), out).detach();
}

void ConverterApp::_set_status(const QString& msg, const QString& color) { link_->post_status(msg, color); }

void ConverterApp::show_fraction(double fraction) { _prog_var.set(fraction); }

void ConverterApp::show_status(const QString& msg, const QString& color) {
    _status_var.set(msg);
    QPalette p = _status_lbl->palette();
    if (p.color(QPalette::WindowText) != QColor(color)) {
        p.setColor(QPalette::WindowText, QColor(color));
        _status_lbl->setPalette(p);
    }
}

void ConverterApp::_prog(WorkerLink& link, std::uint64_t done, std::uint64_t total, const std::string& fname) {
    if (total > 0) link.hand_fraction(static_cast<double>(done) / static_cast<double>(total));
    link.offer_status(QStringLiteral("Packing  ") + QString::fromStdString(fname), QString::fromLatin1(CLR_SUB));
}

void ConverterApp::_worker(std::shared_ptr<WorkerLink> link, std::shared_ptr<std::atomic<bool>> running,
                           QPointer<ConverterApp> window, std::string src, QString out) {
    // Posted actions run only while the window exists, so `window` is live in them.
    auto fail = [&](const QString& msg) {
        link->post_status(QStringLiteral("Error: ") + msg, QString::fromLatin1(CLR_ERROR));
        link->post([window, msg] { window->dialogs_->error(window, QStringLiteral("Error"), msg); });
    };
    try {
        varn::create_varn(src, out.toStdString(),
                          [&](std::uint64_t done, std::uint64_t total, const std::string& fname) {
                              _prog(*link, done, total, fname);
                          });
        link->hand_fraction(1.0);
        link->post_status(QStringLiteral("Done  \u2192  ") + out, QString::fromLatin1(CLR_SUCCESS));
        link->post([window, out] {
            window->dialogs_->information(window, QStringLiteral("Success"), QStringLiteral("Archive created:\n") + out);
        });
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
    } catch (...) {
        fail(QStringLiteral("Unknown error"));
    }
    running->store(false);
    link->post([window] {
        window->_convert_btn->setEnabled(true);
        window->_convert_btn->setText(CONVERT_TEXT);
    });
}

// --- drag and drop --------------------------------------------------------------

void ConverterApp::dragEnterEvent(QDragEnterEvent* event) {
    if (single_local_path(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void ConverterApp::dragMoveEvent(QDragMoveEvent* event) {
    if (single_local_path(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void ConverterApp::dropEvent(QDropEvent* event) {
    const QString path = single_local_path(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    set_source(path);
    event->acceptProposedAction();
}

void run_until_closed() {
    const int status = QApplication::exec();
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace parvello
