#include "job.hpp"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "theme.hpp"
#include "varn/names.hpp"

namespace parvello {

// --- the work -------------------------------------------------------------------

Tone Job::Outcome::tone() const {
    switch (kind) {
        case Kind::done:
            return Tone::success;
        case Kind::failed:
            return Tone::error;
        case Kind::cancelled:
            break;
    }
    return Tone::plain;
}

Job::Job(QObject* parent) : QObject(parent), link_(WorkerLink::make(this, this)) {}

Job::~Job() {
    cancel_and_join();
}

bool Job::start(Work work, Finish finish, const QString& status) {
    if (running_) return false;
    // The last worker has handed over its outcome and is ending, if not ended.
    if (worker_.joinable()) worker_.join();
    running_ = true;
    // Each run has a link of its own: its worker starts from an empty hand-over.
    auto link = WorkerLink::make(this, this);
    link_ = link;
    if (!status.isEmpty()) link->post_status(status, Tone::plain);
    worker_ = std::jthread([this, link, work = std::move(work),
                            finish = std::move(finish)](std::stop_token stop) {
        Outcome outcome;
        try {
            work(*link, stop);
        } catch (const varn::CancelledError&) {
            outcome.kind = Outcome::Kind::cancelled;
        } catch (const std::exception& e) {
            // The message may hold a hostile name: shown escaped.
            outcome = {Outcome::Kind::failed, QString::fromStdString(varn::escape_text(e.what()))};
        } catch (...) {
            outcome = {Outcome::Kind::failed, QStringLiteral("Unknown error")};
        }
        // `this` is used only in the posted action, which runs only while it
        // exists.
        link->post_after_reports([this, outcome, finish] {
            running_ = false;
            finish(outcome);
        });
    });
    return true;
}

void Job::cancel() {
    worker_.request_stop();
}

void Job::cancel_and_join() {
    cancel();
    // The worker never waits for the UI thread, so this ends as soon as the
    // engine notices the stop.
    if (worker_.joinable()) worker_.join();
}

void Job::show_status(const QString& msg, Tone tone) {
    emit status_changed(msg, tone);
}

void Job::show_fraction(double fraction) {
    emit fraction_changed(fraction);
}

void FileProgress::file(std::uint64_t done, std::uint64_t total, const std::string& name) {
    file_ = done;
    files_ = total;
    if (total > 0) link_.hand_fraction(static_cast<double>(done) / static_cast<double>(total));
    link_.offer_status(prefix_, Tone::plain, name);
}

void FileProgress::bytes(const varn::ByteProgress& bytes) {
    // The bar moves from file / files towards (file + 1) / files as the
    // file's bytes are written.
    if (files_ == 0 || bytes.file_size == 0) return;
    const double part = static_cast<double>(bytes.file_done) / static_cast<double>(bytes.file_size);
    link_.offer_fraction((static_cast<double>(file_) + part) / static_cast<double>(files_));
}

// --- the card -------------------------------------------------------------------

JobCard::JobCard(BoundText& status, BoundReal& progress, const QString& bar_name,
                 const QString& cancel_name, QWidget* parent)
    : QFrame(parent), status_(status), progress_(progress) {
    // No stripe, no title.
    setObjectName(QStringLiteral("progress_card"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* inner = new QVBoxLayout(this);
    inner->setContentsMargins(17, 13, 17, 13);  // 16 and 12 inside the border
    inner->setSpacing(0);

    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("pbar"));
    bar_->setFixedHeight(8);
    bar_->setTextVisible(false);
    bar_->setAccessibleName(bar_name);
    progress_.set(0.0);
    progress_.bind(bar_);
    inner->addWidget(bar_);
    inner->addSpacing(6);

    label_ = new ElidedLabel(this);
    label_->setObjectName(QStringLiteral("status_lbl"));
    label_->setFont(ui_font(12));
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A long status (a deep file name) must not widen the window.
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette status_palette = label_->palette();
    status_palette.setColor(QPalette::WindowText, tone_colour(Tone::plain));
    label_->setPalette(status_palette);
    // Long texts are elided in the middle, whole in the tooltip.
    label_->set_full_text(status_.get());
    connect(&status_, &BoundText::changed, label_, &ElidedLabel::set_full_text);
    // The bar's description follows the status, for screen readers.
    connect(&status_, &BoundText::changed, bar_, &QWidget::setAccessibleDescription);

    // The status line, with Cancel at its right while work runs.
    auto* status_row = new QHBoxLayout;
    status_row->setContentsMargins(0, 0, 0, 0);
    status_row->setSpacing(8);
    status_row->addWidget(label_, 1);
    cancel_ = new QPushButton(QCoreApplication::translate("Job", "Ca&ncel"), this);
    cancel_->setObjectName(QStringLiteral("cancel_btn"));
    cancel_->setProperty("role", QStringLiteral("cancel"));
    cancel_->setFixedSize(72, 20);
    cancel_->setFont(ui_font(12));
    cancel_->setCursor(Qt::PointingHandCursor);
    cancel_->setAccessibleName(cancel_name);
    // Hidden while idle, without the card changing its height.
    QSizePolicy keep = cancel_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    cancel_->setSizePolicy(keep);
    cancel_->hide();
    cancel_->setEnabled(false);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        cancel_->setEnabled(false);  // once is enough
        emit cancel_pressed();
    });
    status_row->addWidget(cancel_, 0, Qt::AlignVCenter);
    inner->addLayout(status_row);
}

void JobCard::follow(Job& job) {
    connect(&job, &Job::status_changed, this, &JobCard::show_status);
    connect(&job, &Job::fraction_changed, this, &JobCard::show_fraction);
    connect(this, &JobCard::cancel_pressed, &job, &Job::cancel);
}

void JobCard::show_status(const QString& msg, Tone tone) {
    status_.set(msg);
    set_text_colour(label_, tone_colour(tone));
}

void JobCard::show_busy(bool busy) {
    cancel_->setEnabled(busy);
    cancel_->setVisible(busy);
    if (!busy) show_pulse(false);
}

void JobCard::show_pulse(bool pulse) {
    if (pulse) {
        bar_->setRange(0, 0);  // busy: the bar moves by itself
        return;
    }
    if (bar_->maximum() == BoundReal::bar_steps) return;
    bar_->setRange(0, BoundReal::bar_steps);
    bar_->setValue(static_cast<int>(
        std::lround(std::clamp(progress_.get(), 0.0, 1.0) * BoundReal::bar_steps)));
}

void JobCard::show_fraction(double fraction) {
    show_pulse(false);
    progress_.set(fraction);
}

bool JobCard::press_cancel() {
    if (cancel_->isHidden() || !cancel_->isEnabled()) return false;
    cancel_->click();
    return true;
}

void offer_folder(Dialogs& dialogs, QWidget* parent, const QString& message, const QString& path,
                  const QString& details) {
    const QString title = QCoreApplication::translate("Job", "Success");
    const QString show = QCoreApplication::translate("Job", "Show in folder");
    if (details.isEmpty() ? dialogs.information_with(parent, title, message, show)
                          : dialogs.information_with_details(parent, title, message, show, details))
        dialogs.show_in_folder(path);
}

}  // namespace parvello
