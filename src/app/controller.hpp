// The conversion controller beside the window: the browse buttons, the
// convert button, and the background worker that packs the chosen source
// while the window follows its progress.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "bound.hpp"
#include "dialogs.hpp"
#include "job.hpp"
#include "theme.hpp"
#include "varn/varn.hpp"

class QWidget;

namespace parvello {

// The form's values the controller reads and writes; the window owns them.
struct ConversionForm {
    BoundText& source;
    BoundText& dest;
    BoundText& name;
    BoundReal& progress;
};

// What the source is taken for: a folder to walk, or a single file.
enum class SourceKind { folder, file };

class ConversionController : public QObject {
    Q_OBJECT
public:
    // `window` is the parent of the choosers and message boxes.
    ConversionController(ConversionForm form, std::shared_ptr<Dialogs> dialogs, QWidget* window);
    ~ConversionController() override;

    void _browse_source();
    void _browse_dest();
    void _start_convert();
    // Cancels a running conversion and waits until its worker has ended.
    // Its last reports are still posted, and shown while this controller
    // exists.
    void cancel_and_join();

    // Sets the source, and an empty name field to its stem.
    void set_source(const QString& path);
    // A source handed over from outside the form (dropped on the window, or
    // given to the program by a file manager): the Folder/Single file choice
    // and the archive name, which belonged to the previous source, follow it,
    // and an empty output folder becomes the folder that holds it.
    void take_source(const QString& path);
    // Several sources handed over together (dropped, or given on the command
    // line): packed into one archive, each beneath its own name. The source
    // field shows how many ("5 items"), the archive is named after the
    // folder that holds them and an empty output folder becomes that folder.
    // One path is taken as take_source() takes it.
    void take_sources(const QStringList& paths);
    // The sources taken together; empty when the source is the field's one
    // path.
    [[nodiscard]] const QStringList& sources() const { return sources_; }

    // What a conversion left out, in one line ("Left out: 2 empty folders,
    // 1 broken link; changed while read: 1 file"), and a line for each
    // ("empty folder: docs/old"); empty when nothing was.
    static QString left_out_line(const std::vector<varn::LeftOut>& left_out);
    static QString left_out_names(const std::vector<varn::LeftOut>& left_out);

    // The Folder/Single file choice, which the browse for a source follows.
    [[nodiscard]] SourceKind source_kind() const { return kind_; }
    void set_source_kind(SourceKind kind);

    // A conversion is under way.
    [[nodiscard]] bool running() const { return job_.running(); }
    // The conversion's worker, which the window's card follows.
    [[nodiscard]] Job& job() { return job_; }

    // Shows a report of the source's walk: `files` found so far, the bar
    // busy. The first file's report ends it. UI thread; the worker posts
    // each report of the engine here.
    void show_scan(std::uint64_t files);

    // The fields that a warning can name.
    enum class Field { source, dest, name };

signals:
    // The Folder/Single file choice changed.
    void source_kind_changed(SourceKind kind);
    // A warning named `field`: the keyboard goes there.
    void field_named(ConversionController::Field field);
    // The status line's text and tone, which always change together.
    void status_changed(const QString& msg, Tone tone);
    // The sources taken together changed (none: the field's one path).
    void sources_changed(const QStringList& sources);
    // A conversion started (true) or its end was shown (false).
    void busy_changed(bool busy);
    // The source is walked and the number of files is not known yet: the
    // bar shows that it is busy, until the first file.
    void scanning();

private:
    void show_status(const QString& msg, Tone tone);
    // Shows how the conversion into `out` ended, boxes included.
    void conversion_done(const Job::Outcome& outcome, const QString& out,
                         const std::vector<varn::LeftOut>& left_out);
    // The source field shows several sources as this.
    [[nodiscard]] QString items_text() const;
    // Forgets the sources taken together.
    void forget_sources();

    // Shows a warning box and then points at `field`.
    void warn(Field field, const QString& title, const QString& message);
    // False when the output path is a folder, when the source `src` is not
    // there (shown as the conversion's error), or when the output is a file
    // that the user does not want replaced. An empty `src` is not looked
    // at; without `ask` only the source is.
    bool may_write(const QString& out, const QString& src, bool ask = true);

    ConversionForm form_;
    std::shared_ptr<Dialogs> dialogs_;
    QWidget* window_;
    SourceKind kind_ = SourceKind::folder;
    QStringList sources_;
    // Last, so that its worker is stopped and joined before anything else goes.
    Job job_;
    // The conversion's first file has been reported (worker thread): a scan
    // report posted before it and shown after it would start the busy bar
    // again, with nothing to end it.
    std::shared_ptr<std::atomic<bool>> files_started_;
};

}  // namespace parvello
