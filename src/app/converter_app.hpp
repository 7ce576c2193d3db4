// The program's one window: its state fields and the builders of its header,
// body and footer. The conversion controller beside it does the work.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QWidget>

#include <memory>

#include "bound.hpp"
#include "controller.hpp"
#include "dialogs.hpp"
#include "theme.hpp"

class QCloseEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace parvello {

class JobCard;

// Widgets that tests and tools look up by object name: "header", "body",
// "footer", "header_icon", "title_product", "source_entry", "source_browse",
// "folder_radio", "file_radio", "dest_entry", "dest_browse", "name_entry",
// "progress_card" (with "pbar", "status_lbl" and "cancel_btn") and
// "convert_btn".
class ConverterApp : public QWidget {
    Q_OBJECT
public:
    // `dialogs` answers the choosers and message boxes; the system's own
    // when none is given.
    explicit ConverterApp(std::shared_ptr<Dialogs> dialogs = nullptr, QWidget* parent = nullptr);
    ~ConverterApp() override;

    // Ctrl+O: asks for an archive and opens it in the archive window.
    void _open_archive();
    [[nodiscard]] const ConversionController& controller() const { return controller_; }
    [[nodiscard]] ConversionController& controller() { return controller_; }

    // What the window shows, read only: the status line's text and the
    // bar's fill, with their changes.
    [[nodiscard]] const BoundText& status() const { return _status_var; }
    [[nodiscard]] const BoundReal& progress() const { return _prog_var; }

protected:
    // Closing cancels a running conversion and waits for its worker.
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void _build_header(QVBoxLayout* stack);
    void _build_body(QVBoxLayout* stack);
    void _build_footer(QVBoxLayout* stack);
    void _progress_card(QVBoxLayout* stack);
    // Shows the convert button busy, and Cancel, while a conversion runs.
    void show_busy(bool busy);
    // Gives the keyboard to the field that a warning named.
    void focus_field(ConversionController::Field field);

    BoundText _source_var;
    BoundText _dest_var;
    BoundText _name_var;
    BoundText _status_var{QCoreApplication::translate("Job", "Ready")};
    BoundReal _prog_var{0.0};
    QLineEdit* _source_entry = nullptr;
    QLineEdit* _dest_entry = nullptr;
    QLineEdit* _name_entry = nullptr;
    JobCard* _card = nullptr;  // the bar, the status line and Cancel
    QPushButton* _convert_btn = nullptr;

    std::shared_ptr<Dialogs> dialogs_;
    ConversionController controller_;
};

// Runs the event loop until the window is closed and returns its status.
// Closing a window cancels its conversion and joins the worker, so nothing
// holds the program open.
int run_until_closed();

}  // namespace parvello
