// The program's one window: the form, and the controller that packs the
// chosen source on a background worker while the window follows it.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "bound.hpp"
#include "dialogs.hpp"
#include "theme.hpp"
#include "worker_link.hpp"

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace parvello {

class ConverterApp : public QWidget, private WorkerLink::View {
    Q_OBJECT
public:
    // `dialogs` answers the choosers and message boxes; the system's own
    // when none is given.
    explicit ConverterApp(std::shared_ptr<Dialogs> dialogs = nullptr, QWidget* parent = nullptr);
    ~ConverterApp() override;

    // --- state fields -------------------------------------------------------
    BoundText _source_var;
    BoundText _dest_var;
    BoundText _name_var;
    BoundText _type_var{QStringLiteral("folder")};
    BoundText _status_var{QStringLiteral("Ready")};
    BoundReal _prog_var{0.0};
    // Set by the UI thread when a conversion starts, cleared by its worker
    // at the very end. Shared with the worker, which may outlive the window.
    std::shared_ptr<std::atomic<bool>> _running;
    QProgressBar* _pbar = nullptr;
    QLabel* _status_lbl = nullptr;
    QPushButton* _convert_btn = nullptr;

    // --- handlers -----------------------------------------------------------
    void _browse_source();
    void _browse_dest();
    void _start_convert();
    // Posts the status text and colour to the UI thread; any thread.
    void _set_status(const QString& msg, const QString& color = QString::fromLatin1(CLR_SUB));

    // --- the form's parts, for tests ------------------------------------------
    QFrame* header() const { return header_; }
    QScrollArea* body() const { return body_; }
    QFrame* footer() const { return footer_; }
    QLabel* header_icon() const { return header_icon_; }
    QLabel* title_label() const { return title_label_; }
    QLineEdit* source_entry() const { return source_entry_; }
    QLineEdit* dest_entry() const { return dest_entry_; }
    QLineEdit* name_entry() const { return name_entry_; }
    QPushButton* source_browse() const { return source_browse_; }
    QPushButton* dest_browse() const { return dest_browse_; }
    QRadioButton* folder_radio() const { return folder_radio_; }
    QRadioButton* file_radio() const { return file_radio_; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void _build_header();
    void _build_body();
    void _build_footer();
    void set_source(const QString& path);
    // Sets the status text and colour together; UI thread.
    void show_status(const QString& msg, const QString& color) override;
    void show_fraction(double fraction) override;

    static void _worker(std::shared_ptr<WorkerLink> link, std::shared_ptr<std::atomic<bool>> running,
                        QPointer<ConverterApp> window, std::string src, QString out);
    static void _prog(WorkerLink& link, std::uint64_t done, std::uint64_t total, const std::string& fname);

    std::shared_ptr<Dialogs> dialogs_;
    std::shared_ptr<WorkerLink> link_;
    QFrame* header_ = nullptr;
    QScrollArea* body_ = nullptr;
    QFrame* footer_ = nullptr;
    QLabel* header_icon_ = nullptr;
    QLabel* title_label_ = nullptr;
    QLineEdit* source_entry_ = nullptr;
    QLineEdit* dest_entry_ = nullptr;
    QLineEdit* name_entry_ = nullptr;
    QPushButton* source_browse_ = nullptr;
    QPushButton* dest_browse_ = nullptr;
    QRadioButton* folder_radio_ = nullptr;
    QRadioButton* file_radio_ = nullptr;
};

// Runs the event loop until the window is closed, then ends the process at
// once with the loop's status: a worker still packing, or waiting for the
// UI thread, must not hold the program open.
[[noreturn]] void run_until_closed();

}  // namespace parvello
