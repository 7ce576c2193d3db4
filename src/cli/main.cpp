// varn: create, list and extract .varn archives from the command line.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#else
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include "parvello_version.hpp"
#include "progress.hpp"
#include "varn/archive_index.hpp"
#include "varn/change.hpp"
#include "varn/compare.hpp"
#include "varn/names.hpp"
#include "varn/path_grammar.hpp"
#include "varn/reader.hpp"
#include "varn/varn.hpp"

namespace {

constexpr const char* version = PARVELLO_VERSION;

// The columns of the terminal that standard error goes to, asked again at
// each redraw so that the line follows a resize; DEFAULT_COLUMNS when it
// does not say.
std::size_t terminal_columns() {
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &info) &&
        info.srWindow.Right > info.srWindow.Left)
        return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
#else
    struct winsize size {};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
#endif
    return varn::cli::DEFAULT_COLUMNS;
}

// The columns the line may take: all but the terminal's last, since a line
// that fills it makes some terminals (the Windows console among them) move
// to the next line at once, and the next redraw would start there.
std::size_t line_columns() {
    const std::size_t columns = terminal_columns();
    return columns > 1 ? columns - 1 : 1;
}

// One self-updating line on a terminal (see progress_text), no wider than
// the terminal, redrawn at most ten times a second so that small files do
// not flood it. While the source is walked it counts the files found. With
// `names` each file's name goes to standard output as its turn comes,
// escaped as `varn list` shows it; where that is the line's terminal too
// (`names_on_terminal`) the line is cleared first and drawn again below the
// name.
class ProgressLine {
public:
    explicit ProgressLine(bool enabled, bool names = false, bool names_on_terminal = false)
        : enabled_(enabled), names_(names), names_on_terminal_(names_on_terminal) {}
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine() { finish(); }

    [[nodiscard]] varn::ProgressCallback callback() {
        if (!enabled_ && !names_) return {};
        return [this](std::uint64_t done, std::uint64_t total, const std::string& name) {
            if (names_ && done < total) show_name(name);
            if (!enabled_) return;
            view_.files_done = done;
            view_.files_total = total;
            view_.name = name;
            draw(done == total);
        };
    }

    // Shows each name given as a file's, as `names` would.
    [[nodiscard]] std::function<void(const std::string&, const std::string&)> placed_callback() {
        return [this](const std::string&, const std::string& placed) { show_name(placed); };
    }

    [[nodiscard]] varn::ByteProgressCallback byte_callback() {
        if (!enabled_) return {};
        return [this](const varn::ByteProgress& p) {
            view_.bytes_done = p.done;
            view_.bytes_total = p.total;
            draw(false);
        };
    }

    [[nodiscard]] varn::ScanCallback scan_callback() {
        if (!enabled_) return {};
        return [this](const varn::ScanReport& r) {
            // The engine reports a few times a second at most.
            show(varn::cli::scan_text(r.files, line_columns()));
        };
    }

    void finish() {
        if (shown_) std::fputs("\r\033[K", stderr);
        shown_ = false;
    }

private:
    void draw(bool force) {
        const auto now = std::chrono::steady_clock::now();
        if (!started_) {
            start_ = now;
            started_ = true;
        }
        if (shown_ && !force && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        view_.seconds = std::chrono::duration<double>(now - start_).count();
        show(varn::cli::progress_text(view_, line_columns()));
    }

    void show_name(const std::string& name) {
        if (names_on_terminal_) finish();
        std::string line = varn::escape_name(name);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
        if (names_on_terminal_) std::fflush(stdout);
    }

    void show(const std::string& text) {
        shown_ = true;
        std::fprintf(stderr, "\r\033[K%s", text.c_str());
        std::fflush(stderr);
    }

    bool enabled_;
    bool names_, names_on_terminal_;
    bool shown_ = false, started_ = false;
    varn::cli::ProgressView view_;
    std::chrono::steady_clock::time_point start_{}, last_{};
};

// Turns the signals that ask a program to end (SIGINT, SIGTERM, SIGHUP; on
// Windows Ctrl-C, Ctrl-Break and the console's closing) into a stop request,
// so that the engine cleans up before varn exits. A second request ends the
// process at once. One that comes before the work starts ends varn at once
// as a cancel does, with nothing to clean up.
class Interrupts {
public:
    Interrupts();
    ~Interrupts();
    Interrupts(const Interrupts&) = delete;
    Interrupts& operator=(const Interrupts&) = delete;

    // Takes the signals from now on, before anything else: installs the
    // console's handler (Windows), or blocks the signals in the one thread
    // there is, so that each thread started later inherits the mask.
    static void install();
    // Ends varn as a cancel does when a signal has come since install(), as
    // the arguments were read. (The console's handler does so by itself.)
    static void end_if_signalled();

    [[nodiscard]] std::stop_token token() const { return stop_.get_token(); }
    // The exit status after a cancel: 128 and the signal's number.
    [[nodiscard]] int status() const { return status_.load(); }

private:
    // Records the first request and stops the command. A second one while
    // the command cleans up changes nothing: the clean-up is short (no
    // flush it does not need) and keeps what a cancel promises. A third ends
    // the process at once; even then no file under a final name is half
    // written, since every file is put in place only once whole.
    void request(int status) {
        int none = 0;
        if (status_.compare_exchange_strong(none, status)) {
            stop_.request_stop();
            return;
        }
        if (++more_ == 1) {
            std::fputs("varn: cleaning up; once more to quit at once\n", stderr);
            std::fflush(stderr);
            return;
        }
        std::_Exit(status_.load());
    }

    std::stop_source stop_;
    std::atomic<int> status_{0};
    std::atomic<int> more_{0};  // requests after the first
#ifdef _WIN32
    static BOOL WINAPI on_console_event(DWORD event);
    static std::atomic<Interrupts*> current_;
#else
    sigset_t set_;
    std::atomic<bool> closing_{false};
    std::thread watcher_;
#endif
};

#ifdef _WIN32
std::atomic<Interrupts*> Interrupts::current_{nullptr};

// The handler is installed first thing in main and stays: a console event
// that comes while no command runs (before the work starts, or once it is
// over) ends varn as a cancel does, with nothing to clean up.
Interrupts::Interrupts() {
    current_ = this;
}

Interrupts::~Interrupts() {
    current_ = nullptr;
}

void Interrupts::install() {
    ::SetConsoleCtrlHandler(&Interrupts::on_console_event, TRUE);
}

void Interrupts::end_if_signalled() {}

// Runs on a thread of its own that the system starts for each event.
BOOL WINAPI Interrupts::on_console_event(DWORD event) {
    int status = 0;
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            status = 130;  // as a shell reports SIGINT
            break;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            status = 129;
            break;
        default:
            return FALSE;
    }
    Interrupts* self = current_.load();
    if (self == nullptr) {
        std::fputs("varn: cancelled\n", stderr);
        std::fflush(stderr);
        std::_Exit(status);
    }
    self->request(status);
    // For the console's closing, logging off and shutting down, the system
    // ends the process when this returns: the command gets a few seconds
    // to clean up first.
    if (status == 129) ::Sleep(4000);
    return TRUE;
}
#else
namespace {

sigset_t cancelling_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, sig);
    return set;
}

}  // namespace

void Interrupts::install() {
    const sigset_t set = cancelling_signals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void Interrupts::end_if_signalled() {
    sigset_t pending;
    if (::sigpending(&pending) != 0) return;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        if (sigismember(&pending, sig) != 1) continue;
        std::fputs("varn: cancelled\n", stderr);
        std::fflush(stderr);
        std::_Exit(128 + sig);
    }
}

Interrupts::Interrupts() : set_(cancelling_signals()) {
    // Blocked since install(), before any other thread started, so that
    // every thread of the engine inherits the mask and only the watcher
    // receives them.
    ::pthread_sigmask(SIG_BLOCK, &set_, nullptr);
    try {
        watcher_ = std::thread([this] {
            for (;;) {
                int sig = 0;
                if (::sigwait(&set_, &sig) != 0) continue;
                if (closing_.load()) return;
                request(128 + sig);
            }
        });
    } catch (...) {
        // No thread to be had: the signals end varn as they would any
        // program, and the caller says why it cannot start.
        ::pthread_sigmask(SIG_UNBLOCK, &set_, nullptr);
        throw;
    }
}

Interrupts::~Interrupts() {
    closing_ = true;
    ::pthread_kill(watcher_.native_handle(), SIGHUP);
    watcher_.join();
}
#endif

// Whether the C stream `f` (stdout, stderr) goes to a terminal.
bool is_terminal(std::FILE* f) {
#ifdef _WIN32
    return ::_isatty(::_fileno(f)) != 0;
#else
    return ::isatty(::fileno(f)) == 1;
#endif
}

// The command line as UTF-8: on Windows argv is in the ANSI code page, so
// the arguments are taken from the UTF-16 command line instead.
std::vector<std::string> utf8_arguments(int argc, char** argv) {
    std::vector<std::string> args;
#ifdef _WIN32
    (void)argc, (void)argv;
    int n = 0;
    wchar_t** w = ::CommandLineToArgvW(::GetCommandLineW(), &n);
    for (int i = 0; i < n; ++i) {
        int len = ::WideCharToMultiByte(CP_UTF8, 0, w[i], -1, nullptr, 0, nullptr, nullptr);
        std::string a(static_cast<std::size_t>(len > 0 ? len - 1 : 0), '\0');
        if (len > 1) ::WideCharToMultiByte(CP_UTF8, 0, w[i], -1, a.data(), len, nullptr, nullptr);
        args.push_back(std::move(a));
    }
    ::LocalFree(w);
#else
    args.assign(argv, argv + argc);
#endif
    return args;
}

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

int usage_error(const std::string& message) {
    std::fprintf(stderr, "varn: %s\nRun 'varn --help' for usage.\n",
                 varn::escape_text(message).c_str());
    return 2;
}

// A command line that varn refuses with a message of its own, and status 2.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The archive's name that stands for standard input or output.
constexpr const char* standard_stream = "-";

// The help lists each command with its arguments.
class Help : public CLI::Formatter {
public:
    Help() {
        label("Subcommands", "Commands");
        label("SUBCOMMAND", "COMMAND");
    }
    std::string make_subcommand(const CLI::App* sub) const override {
        std::string usage = sub->get_name();
        for (const CLI::Option* o :
             sub->get_options([](const CLI::Option* o) { return o->get_positional(); }))
            usage += !o->get_required()          ? " [" + o->get_name() + " ...]"
                     : o->get_expected_max() > 1 ? " " + o->get_name() + "..."
                                                 : " " + o->get_name();
        // create's last SOURCE is its ARCHIVE (see check_create).
        if (sub->get_name() == "create") usage += " ARCHIVE";
        std::stringstream out;
        CLI::detail::format_help(out, usage, sub->get_description(), get_column_width());
        return out.str();
    }
    // Options that exclude each other say so in their command's footer: a
    // list after the option's name pushes its description out of its column.
    std::string make_option_opts(const CLI::Option* o) const override {
        std::string opts = CLI::Formatter::make_option_opts(o);
        const std::size_t excludes = opts.find(" " + get_label("Excludes") + ":");
        if (excludes != std::string::npos) opts.erase(excludes);
        return opts;
    }
};

// An error about the archive `archive`, as varn prints it: the message
// escaped, after the archive's name unless the message names it already.
// File-system errors name their own path.
std::string archive_message(const std::exception& e, const std::string& archive) {
    std::string message = e.what();
    const bool about_input = dynamic_cast<const std::system_error*>(&e) == nullptr;
    // A message names standard input as "-" followed by a colon.
    const std::string named = archive == standard_stream ? archive + ":" : archive;
    if (about_input && message.find(named) == std::string::npos) message = archive + ": " + message;
    return varn::escape_text(message);
}

// Names the first thing on the command line that is neither a known option
// nor a command, which the parser would report only as a missing command.
void check_command(const std::vector<std::string>& args) {
    auto known = [](const std::string& a) {
        for (const char* o : {"-q", "--quiet", "-v", "--verbose", "-h", "--help", "--version", "-k",
                              "--keep-old-files", "--skip-old-files", "--keep-both", "-n",
                              "--dry-run", "-l", "--long", "--exclude", "--as"})
            if (a == o) return true;
        return a.starts_with("--exclude=") || a.starts_with("--as=");
    };
    for (const std::string& a : args) {
        if (a == "--") break;
        if (a.size() > 1 && a[0] == '-' && !known(a)) throw UsageError("unknown option " + a);
    }
    for (const std::string& a : args) {
        if (known(a)) continue;
        if (a == "create" || a == "list" || a == "extract" || a == "cat" || a == "compare" ||
            a == "add" || a == "remove")
            return;
        throw UsageError("unknown command " + a);
    }
}

// Standard input or output carries an archive's bytes: on Windows, the C
// runtime's stream is made binary too, though the engine writes the
// system's handle.
void make_binary([[maybe_unused]] std::FILE* stream) {
#ifdef _WIN32
    ::_setmode(::_fileno(stream), _O_BINARY);
#endif
}

// A path given on the command line, as UTF-8.
std::filesystem::path fs_path(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Whether `path` is a file that starts as an archive does.
bool starts_as_archive(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fs_path(path), ec)) return false;
    std::ifstream in(fs_path(path), std::ios::binary);
    char magic[varn::MAGIC.size()] = {};
    return in.read(magic, sizeof magic) && std::string_view(magic, sizeof magic) == varn::MAGIC;
}

// Whether `path` cannot be an archive: nothing is there, a folder, or a file
// that does not start as one. A pipe or a device is not read to find out:
// its bytes would be lost to the extraction.
bool is_no_archive(const std::string& path) {
    std::error_code ec;
    const auto type = std::filesystem::status(fs_path(path), ec).type();
    if (type == std::filesystem::file_type::not_found) return true;
    if (type == std::filesystem::file_type::directory) return true;
    return type == std::filesystem::file_type::regular && !starts_as_archive(path);
}

// Refuses `varn extract FOLDER ARCHIVE`, the arguments the wrong way round,
// before anything is created, with the command that was meant.
void check_extract_order(const std::string& archive, const std::string& folder) {
    if (archive == standard_stream || !starts_as_archive(folder) || !is_no_archive(archive)) return;
    throw Refusal(archive + " is not an archive; did you mean: varn extract " + folder + " " +
                  archive + "?");
}

// The entry `entry` (components separated by "/") beneath `folder`, as a
// path of this system.
std::string entry_path(const std::string& folder, const std::string& entry) {
    // One separator throughout, the system's own.
    std::string path = folder;
    if (varn::native_path_rule == varn::PathRule::windows)
        std::replace(path.begin(), path.end(), '/', '\\');
    std::size_t from = 0;
    while (from <= entry.size()) {
        std::size_t to = entry.find('/', from);
        if (to == std::string::npos) to = entry.size();
        if (to > from)
            path = varn::path::join(path, std::string_view(entry).substr(from, to - from),
                                    varn::native_path_rule);
        from = to + 1;
    }
    return path;
}

// A NAME of extract as records spell it: without the "./" (and the slashes
// after it) that a shell's completion puts before a name in the working
// folder. A trailing "/" is the selection's to allow.
std::string record_name_of(std::string name) {
    while (name.starts_with("./") && name.find_first_not_of('/', 2) != std::string::npos)
        name.erase(0, name.find_first_not_of('/', 2));
    return name;
}

// Whether all that was printed on standard output reached it; if not (a
// full disk, a closed pipe), says so, naming `what`.
bool stdout_whole(const char* what) {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
    const int err = errno;
    std::fprintf(stderr, "varn: Cannot write the %s: %s\n", what,
                 std::generic_category().message(err != 0 ? err : EIO).c_str());
    return false;
}

// The records passed over for a folder or file in their way, named
// wherever standard error goes: they are not where a person expects them.
void say_blocked(const varn::ExtractTally& tally) {
    for (const std::string& name : tally.blocked_names)
        std::fprintf(stderr, "varn: skipped %s: a folder or file is in the way\n",
                     varn::escape_name(name).c_str());
    if (tally.blocked > tally.blocked_names.size())
        std::fprintf(stderr, "varn: and %s more skipped for the same reason\n",
                     varn::cli::grouped(tally.blocked - tally.blocked_names.size()).c_str());
}

// After a failed or cancelled extraction, on a terminal: how far it came.
void say_tally(const varn::ExtractTally& tally) {
    say_blocked(tally);
    if (!is_terminal(stderr) || tally.records == 0) return;
    const std::uint64_t done = tally.written + tally.skipped;
    std::string text = "varn: " + varn::cli::grouped(tally.written) + " of " +
                       varn::cli::grouped(tally.records) + " files written";
    if (tally.skipped > 0) text += ", " + varn::cli::grouped(tally.skipped) + " left as they were";
    text += ", " + varn::cli::grouped(tally.records - std::min(done, tally.records)) + " not\n";
    std::fputs(text.c_str(), stderr);
}

// Prints what extracting `archive` into `folder` would meet: for each file
// that exists, whether it is identical to its record, and each record that
// would be one file with an earlier one, then a total line. Such records
// stop the run (1), unless they are to be kept beside.
int preview(const std::string& archive, const std::string& folder, const varn::Selection* selection,
            bool keep_both, std::stop_token stop) {
    const auto print = [](std::string line) {
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    };
    varn::PreviewOptions options;
    options.each = [&](const varn::ExistingFile& f) {
        if (f.in_the_way == varn::InTheWay::nothing)
            print((f.identical ? "identical\t" : "differs\t") + varn::escape_name(f.entry));
        else
            print(std::string(f.in_the_way == varn::InTheWay::folder ? "folder in the way\t"
                                                                     : "file in the way\t") +
                  varn::escape_name(f.blocker) + "\t" + varn::escape_name(f.entry));
    };
    options.same = [&](const varn::SameFile& f) {
        print("same file\t" + varn::escape_name(f.earlier_entry) + "\t" +
              varn::escape_name(f.entry));
    };
    options.stop = std::move(stop);
    options.selection = selection;
    const varn::PreviewSummary sum = varn::extract_preview(archive, folder, options);
    std::string total =
        varn::cli::grouped(sum.existing) + " of " + varn::cli::grouped(sum.records) + " files " +
        (sum.existing == 1 ? "exists" : "exist") + " in " + varn::escape_text(folder) + " (" +
        varn::cli::grouped(sum.differ) + " " + (sum.differ == 1 ? "differs" : "differ") + ")";
    if (sum.same_file > 0)
        total += "; " + varn::cli::grouped(sum.same_file) +
                 (sum.same_file == 1 ? " record would be" : " records would be") +
                 " the same file as another";
    if (sum.blocked > 0)
        total += "; " + varn::cli::grouped(sum.blocked) +
                 (sum.blocked == 1 ? " record has" : " records have") +
                 " a folder or file in the way";
    print(total);
    if (!stdout_whole("list")) return 1;
    return (sum.same_file > 0 || sum.blocked > 0) && !keep_both ? 1 : 0;
}

// The archive `path`, or standard input for "-".
std::unique_ptr<varn::ArchiveReader> open_archive(const std::string& path, std::stop_token stop) {
    if (path == standard_stream)
        return std::make_unique<varn::ArchiveReader>(varn::StandardInput{std::move(stop)});
    return std::make_unique<varn::ArchiveReader>(path);
}

// Lists the records: their data lengths and names, a tab between; `wide`,
// for a person, with the lengths' digits grouped and right-aligned in a
// column as wide as the archive's own size needs.
int list_archive(const std::string& path, bool wide, std::stop_token stop) {
    const std::unique_ptr<varn::ArchiveReader> opened = open_archive(path, stop);
    varn::ArchiveReader& reader = *opened;
    std::size_t width = 0;
    if (wide) {
        std::error_code ec;
        const auto size =
            path == standard_stream ? 0 : std::filesystem::file_size(fs_path(path), ec);
        width = varn::cli::grouped(ec || size == 0 ? std::uint64_t{9'999'999'999} : size).size();
    }
    const std::uint32_t count = reader.count();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (stop.stop_requested()) throw varn::CancelledError();
        varn::RecordHeader rec = reader.next();
        reader.skip_data();  // a record is listed only once it is known to be whole
        std::string line = wide ? varn::cli::grouped(rec.size) : std::to_string(rec.size);
        if (line.size() < width) line.insert(0, width - line.size(), ' ');
        line += wide ? "  " : "\t";
        line += varn::escape_name(rec.name);
        line += '\n';
        if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size()) break;
    }
    // A full disk or a closed pipe: the listing is not whole, and says why.
    return stdout_whole("list") ? 0 : 1;
}

// Writes the data of every record named `name` to standard output, in
// archive order. A name that no record has is an error.
int cat_record(const std::string& path, const std::string& name, std::stop_token stop) {
    const std::unique_ptr<varn::ArchiveReader> opened = open_archive(path, stop);
    varn::ArchiveReader& reader = *opened;
    std::vector<char> block(std::size_t{1} << 20);
    bool found = false;
    for (std::uint32_t i = 0; i < reader.count(); ++i) {
        if (stop.stop_requested()) throw varn::CancelledError();
        const varn::RecordHeader rec = reader.next();
        if (rec.name != name) continue;
        found = true;
        for (std::uint64_t left = rec.size; left > 0;) {
            if (stop.stop_requested()) throw varn::CancelledError();
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
            reader.read_chunk(block.data(), n);
            if (std::fwrite(block.data(), 1, n, stdout) != n) return stdout_whole("data") ? 0 : 1;
            left -= n;
        }
    }
    if (!found) throw Refusal(name + ": no such record in " + path);
    return stdout_whole("data") ? 0 : 1;
}

// Prints a line for each difference between the archive and the folder,
// then a total line on a terminal: 0 when they are the same, 1 when not.
int compare(const std::string& archive, const std::string& folder, ProgressLine& line,
            std::stop_token stop, const varn::LeftOutCallback& left_out) {
    varn::CompareOptions options;
    options.each = [](const varn::CompareEntry& e) {
        const char* what = e.kind == varn::Comparison::differs          ? "differs\t"
                           : e.kind == varn::Comparison::missing        ? "missing\t"
                           : e.kind == varn::Comparison::only_in_folder ? "only in folder\t"
                                                                        : nullptr;
        if (what == nullptr) return;
        std::string text = what + varn::escape_name(e.entry) + '\n';
        std::fwrite(text.data(), 1, text.size(), stdout);
    };
    options.bytes = line.byte_callback();
    options.stop = std::move(stop);
    options.left_out = left_out;
    const varn::CompareSummary sum = varn::compare_varn(archive, folder, options);
    line.finish();
    if (!stdout_whole("list")) return 2;
    if (is_terminal(stderr))
        std::fprintf(
            stderr, "varn: %s same, %s %s, %s missing, %s only in %s\n",
            varn::cli::grouped(sum.same).c_str(), varn::cli::grouped(sum.differ).c_str(),
            sum.differ == 1 ? "differs" : "differ", varn::cli::grouped(sum.missing).c_str(),
            varn::cli::grouped(sum.only_in_folder).c_str(), varn::escape_text(folder).c_str());
    return sum.identical() ? 0 : 1;
}

// What the command line gave: the options the commands share and each
// command's own.
struct Args {
    bool quiet = false, verbose = false;
    std::string archive, folder, record;
    std::vector<std::string> sources;
    std::vector<std::string> names;
    std::vector<std::string> exclude;
    std::string into;  // add's --as
    bool long_list = false;
    bool keep_old = false, skip_old = false, keep_both = false, dry_run = false;
};

// What a command runs with: its arguments, the stop the signals ask for, the
// progress line, and extraction's count of files, told after a failure.
struct Session {
    const Args& args;
    Interrupts& interrupts;
    ProgressLine& line;
    varn::ExtractTally tally{};
};

// A command: its parser, the checks of its arguments once they are read, its
// run, and what main does around it.
struct Command {
    CLI::App* app = nullptr;
    void (*check)(Args&) = nullptr;
    int (*run)(Session&) = nullptr;
    bool reads_archive = false;   // ARCHIVE - is standard input
    bool writes_archive = false;  // ARCHIVE - is standard output
    bool writes_data = false;     // standard output carries bytes
    bool names_placed = false;    // -v names each file once it is in place
    bool tells_tally = false;     // a failure says how far it came
    bool own_paths = false;       // its failures name their own paths, not the archive
};

// An empty path would silently mean the working folder.
void require(const std::string& value, const char* name) {
    if (value.empty()) throw UsageError(std::string(name) + " must not be empty");
}

// Once the arguments are read: a command that cannot do as asked says so.
void check_create(Args& a) {
    // The parser gives every argument to SOURCE: the last is ARCHIVE.
    if (a.sources.size() < 2) throw UsageError("ARCHIVE is required");
    a.archive = std::move(a.sources.back());
    a.sources.pop_back();
    for (const std::string& source : a.sources) require(source, "SOURCE");
    require(a.archive, "ARCHIVE");
    if (a.archive != standard_stream) return;
    if (a.verbose)
        throw UsageError(
            "-v, --verbose cannot be used with ARCHIVE -: standard output "
            "holds the archive");
    if (is_terminal(stdout))
        throw Refusal(
            "Refusing to write the archive to a terminal; redirect standard "
            "output or name a file");
}

void check_archive(Args& a) {
    require(a.archive, "ARCHIVE");
}

void check_extract(Args& a) {
    require(a.archive, "ARCHIVE");
    require(a.folder, "FOLDER");
    if (a.archive == standard_stream && !a.names.empty())
        throw UsageError("NAME cannot be used with ARCHIVE -: the archive is read only once");
    check_extract_order(a.archive, a.folder);
    if (a.archive == standard_stream && (a.dry_run || a.keep_old))
        throw UsageError(std::string(a.dry_run ? "--dry-run" : "-k, --keep-old-files") +
                         " cannot be used with ARCHIVE -: the archive is read only once");
}

void check_compare(Args& a) {
    require(a.archive, "ARCHIVE");
    require(a.folder, "FOLDER");
    if (a.archive == standard_stream)
        throw UsageError("compare reads ARCHIVE by its name, not from standard input");
}

// What packing passed over, as it told it, to be said once it is done.
class LeftOutNote {
public:
    [[nodiscard]] varn::LeftOutCallback callback() {
        return [this](const varn::LeftOut& l) { told_.push_back(l); };
    }

    // One line on standard error when anything was passed over; with
    // `names` a line for each, its kind and its name escaped.
    void say(bool names) const {
        varn::cli::LeftOutCounts counts;
        for (const varn::LeftOut& l : told_) ++count_of(counts, l.kind);
        const std::string text = varn::cli::left_out_text(counts);
        if (text.empty()) return;
        std::fprintf(stderr, "varn: %s\n", text.c_str());
        if (!names) return;
        for (const varn::LeftOut& l : told_)
            std::fprintf(stderr, "varn:   %s: %s\n", label(l.kind),
                         varn::escape_name(l.name).c_str());
    }

private:
    static std::uint64_t& count_of(varn::cli::LeftOutCounts& c, varn::LeftOutKind kind) {
        switch (kind) {
            case varn::LeftOutKind::empty_folder:
                return c.empty_folders;
            case varn::LeftOutKind::folder_link:
                return c.folder_links;
            case varn::LeftOutKind::broken_link:
                return c.broken_links;
            case varn::LeftOutKind::device:
                return c.devices;
            case varn::LeftOutKind::fifo:
                return c.fifos;
            case varn::LeftOutKind::socket:
                return c.sockets;
            case varn::LeftOutKind::special:
                return c.special;
            case varn::LeftOutKind::changed_while_read:
                break;
        }
        return c.changed;
    }

    static const char* label(varn::LeftOutKind kind) {
        switch (kind) {
            case varn::LeftOutKind::empty_folder:
                return "empty folder";
            case varn::LeftOutKind::folder_link:
                return "link to a folder";
            case varn::LeftOutKind::broken_link:
                return "broken link";
            case varn::LeftOutKind::device:
                return "device";
            case varn::LeftOutKind::fifo:
                return "FIFO";
            case varn::LeftOutKind::socket:
                return "socket";
            case varn::LeftOutKind::special:
                return "special file";
            case varn::LeftOutKind::changed_while_read:
                break;
        }
        return "changed while read";
    }

    std::vector<varn::LeftOut> told_;
};

int run_create(Session& s) {
    const Args& a = s.args;
    LeftOutNote note;
    varn::CreateOptions options;
    options.exclude = a.exclude;
    options.left_out = note.callback();
    options.progress = s.line.callback();
    options.bytes = s.line.byte_callback();
    options.scan = s.line.scan_callback();
    options.stop = s.interrupts.token();
    if (a.archive == standard_stream)
        varn::create_varn(a.sources, varn::StandardOutput{}, options);
    else
        varn::create_varn(a.sources, a.archive, options);
    s.line.finish();
    note.say(a.verbose);
    // The work is done, but the names printed may not all be there.
    if (a.verbose && !stdout_whole("names")) return 1;
    return 0;
}

int run_list(Session& s) {
    return list_archive(s.args.archive, s.args.long_list, s.interrupts.token());
}

int run_cat(Session& s) {
    return cat_record(s.args.archive, s.args.record, s.interrupts.token());
}

int run_compare(Session& s) {
    try {
        LeftOutNote note;
        const int status =
            compare(s.args.archive, s.args.folder, s.line, s.interrupts.token(), note.callback());
        note.say(false);
        return status;
    } catch (const varn::CancelledError&) {
        throw;
    } catch (const std::exception& e) {
        s.line.finish();
        std::fprintf(stderr, "varn: %s\n", archive_message(e, s.args.archive).c_str());
        return 2;
    }
}

int run_extract(Session& s) {
    const Args& a = s.args;
    const std::string& archive = a.archive;
    varn::ExtractOptions options;
    varn::ArchiveIndex table;
    varn::Selection selection;
    std::vector<std::string> unmatched;
    if (!a.names.empty()) {
        // The archive's table, read once, picks the records and lets the
        // extraction seek straight to each.
        const varn::IndexOutcome read = varn::index_varn(
            archive, [&](std::unique_ptr<varn::ArchiveIndex> b) { table.append(*b); },
            s.interrupts.token());
        if (!read.complete()) throw varn::InvalidValueError(read.error);
        std::vector<std::string> wanted, missed;
        for (const std::string& n : a.names) wanted.push_back(record_name_of(n));
        selection = varn::select_entries(table, wanted, &missed, varn::native_path_rule);
        // Each NAME that picked nothing is named as it was given.
        for (std::size_t i = 0; i < a.names.size(); ++i)
            if (std::find(missed.begin(), missed.end(), wanted[i]) != missed.end())
                unmatched.push_back(a.names[i]);
        options.selection = &selection;
        // Nothing to unpack: not even the folder is made.
        if (selection.records.empty()) {
            for (const std::string& n : unmatched)
                std::fprintf(stderr, "varn: %s: no such record in %s\n",
                             varn::escape_text(n).c_str(), varn::escape_text(archive).c_str());
            return 1;
        }
    }
    if (a.dry_run)
        return preview(archive, a.folder, options.selection, a.keep_both, s.interrupts.token());
    if (a.keep_old) {
        // Nothing is written while any file exists.
        varn::PreviewOptions check;
        check.each = [&](const varn::ExistingFile& f) {
            throw Refusal(entry_path(a.folder, f.in_the_way == varn::InTheWay::nothing
                                                   ? f.entry
                                                   : f.blocker) +
                          " already exists");
        };
        check.stop = s.interrupts.token();
        check.selection = options.selection;
        varn::extract_preview(archive, a.folder, check);
    }
    options.existing = a.keep_old    ? varn::OnExisting::stop
                       : a.skip_old  ? varn::OnExisting::skip
                       : a.keep_both ? varn::OnExisting::keep_both
                                     : varn::OnExisting::replace;
    // -k stops at any file that exists, identical or not, as its check
    // before the run does.
    options.leave_identical = !a.keep_old;
    options.tally = &s.tally;
    if (a.verbose) options.placed = s.line.placed_callback();
    options.progress = s.line.callback();
    options.bytes = s.line.byte_callback();
    options.stop = s.interrupts.token();
    if (archive == standard_stream)
        varn::extract_varn(varn::StandardInput{s.interrupts.token()}, a.folder, options);
    else
        varn::extract_varn(archive, a.folder, options);
    s.line.finish();
    say_blocked(s.tally);
    for (const std::string& n : unmatched)
        std::fprintf(stderr, "varn: %s: no such record in %s\n", varn::escape_text(n).c_str(),
                     varn::escape_text(archive).c_str());
    if (!unmatched.empty()) return 1;
    if (a.verbose && !stdout_whole("names")) return 1;
    return 0;
}

void check_change(Args& a) {
    require(a.archive, "ARCHIVE");
    if (a.archive == standard_stream)
        throw UsageError("add and remove change ARCHIVE by its name, not standard input");
    for (const std::string& p : a.sources) require(p, "PATH");
    for (const std::string& n : a.names) require(n, "NAME");
}

// Adds the files of `a.sources` (or, with none, removes `a.names`): with -n
// prints what would change, with -v what changes, a line each.
int run_change(Session& s) {
    const Args& a = s.args;
    LeftOutNote note;
    varn::ChangeOptions options;
    for (const std::string& path : a.sources) options.add.push_back({path, a.into});
    for (const std::string& name : a.names) options.remove.push_back(record_name_of(name));
    options.existing = a.keep_old    ? varn::OnExisting::stop
                       : a.skip_old  ? varn::OnExisting::skip
                       : a.keep_both ? varn::OnExisting::keep_both
                                     : varn::OnExisting::replace;
    options.exclude = a.exclude;
    options.left_out = note.callback();
    const auto print = [&](const varn::ChangeEntry& e) {
        if (!a.dry_run && !a.verbose) return;
        s.line.finish();
        std::string text;
        switch (e.kind) {
            case varn::Change::added:
                text = "add\t";
                break;
            case varn::Change::replaced:
                text = "replace\t";
                break;
            case varn::Change::skipped:
                text = "skip\t";
                break;
            case varn::Change::kept_both:
                text = "keep both\t";
                break;
            case varn::Change::removed:
                text = "remove\t";
                break;
        }
        text += varn::escape_name(e.name);
        if (e.kind == varn::Change::kept_both) text += "\t" + varn::escape_name(e.placed);
        text += '\n';
        std::fwrite(text.data(), 1, text.size(), stdout);
    };
    if (a.dry_run)
        varn::change_preview(a.archive, options, print, s.interrupts.token());
    else
        varn::change_varn(a.archive, options, print, s.line.byte_callback(), s.interrupts.token());
    s.line.finish();
    note.say(a.verbose);
    if ((a.verbose || a.dry_run) && !stdout_whole("list")) return 1;
    return 0;
}

// The policy for names the archive holds, as extract words them.
void add_policy_flags(CLI::App* cmd, Args& a) {
    CLI::Option* keep_old_opt = cmd->add_flag("-k,--keep-old-files", a.keep_old,
                                              "Stop, before writing anything, if a name is there");
    CLI::Option* skip_old_opt = cmd->add_flag("--skip-old-files", a.skip_old,
                                              "Leave the records already there as they are");
    CLI::Option* keep_both_opt = cmd->add_flag(
        "--keep-both", a.keep_both, "Add a file whose name is there as NAME (2).EXT beside it");
    keep_old_opt->excludes(skip_old_opt)->excludes(keep_both_opt);
    skip_old_opt->excludes(keep_both_opt);
}

Command add_command(CLI::App& app, Args& a) {
    CLI::App* add = app.add_subcommand("add", "Add files or folders (PATH) to ARCHIVE");
    add->add_option("ARCHIVE", a.archive, "Archive to change")->required();
    add->add_option("PATH", a.sources, "Files or folders to add")->required();
    add->add_option("--as", a.into, "Add them into FOLDER of the archive")->option_text("FOLDER");
    add->add_option("--exclude", a.exclude, "Leave out the names that match PATTERN")
        ->option_text("PATTERN")
        ->allow_extra_args(false);
    add_policy_flags(add, a);
    add->add_flag("-n,--dry-run", a.dry_run, "Change nothing; list what would change");
    add->add_flag("-q,--quiet", a.quiet, "Show no progress line");
    add->add_flag("-v,--verbose", a.verbose, "List each change as it is made");
    add->group("Commands");
    add->footer(
        "Each PATH is added under its own name (a folder's files beneath the folder's\n"
        "name), in FOLDER with --as. A name that ARCHIVE holds already is replaced,\n"
        "unless -k, --skip-old-files or --keep-both says otherwise. The archive is\n"
        "written anew beside the old one, its records copied as they are, and put in\n"
        "its place once complete: on failure or Ctrl-C it stays as it was. -n and -v\n"
        "print a line for each change: 'add', 'replace', 'skip' or 'keep both', a tab\n"
        "and the name (and, for 'keep both', a tab and the name given).");
    return {.app = add, .check = check_change, .run = run_change};
}

Command remove_command(CLI::App& app, Args& a) {
    CLI::App* remove = app.add_subcommand("remove", "Remove the records NAME from ARCHIVE");
    remove->add_option("ARCHIVE", a.archive, "Archive to change")->required();
    remove->add_option("NAME", a.names, "Records to remove: a name, or a folder for all beneath it")
        ->required();
    remove->add_flag("-n,--dry-run", a.dry_run, "Change nothing; list what would be removed");
    remove->add_flag("-q,--quiet", a.quiet, "Show no progress line");
    remove->add_flag("-v,--verbose", a.verbose, "List each record as it is removed");
    remove->group("Commands");
    remove->footer(
        "Removes each record NAME, and every record beneath a folder NAME (docs, docs/\n"
        "and ./docs name the same folder); a NAME that names no record is an error,\n"
        "before anything is written. The archive is written anew beside the old one\n"
        "and put in its place once complete: on failure or Ctrl-C it stays as it was.\n"
        "-n and -v print 'remove', a tab and the name, a line for each record.");
    return {.app = remove, .check = check_change, .run = run_change};
}

Command create_command(CLI::App& app, Args& a) {
    CLI::App* create = app.add_subcommand("create", "Pack SOURCE (files or folders) into ARCHIVE");
    // ARCHIVE is the last of these (see check_create).
    create
        ->add_option("SOURCE", a.sources,
                     "Files or folders to pack, then ARCHIVE: the archive to write, used as "
                     "given; - for standard output")
        ->required();
    create->add_flag("-q,--quiet", a.quiet, "Show no progress line");
    create->add_flag("-v,--verbose", a.verbose, "Print each file's name as it is packed");
    create->add_option("--exclude", a.exclude, "Leave out the names that match PATTERN")
        ->option_text("PATTERN")
        ->allow_extra_args(false);
    create->group("Commands");
    create->footer(
        "Files are stored uncompressed, in name order, with names relative to SOURCE\n"
        "(a single file is stored under its own name). With several SOURCEs each is\n"
        "named relative to the folder that holds it (a.txt, photos/x.jpg); two that\n"
        "would give one name are refused. Links to folders are not followed; empty\n"
        "folders, links to folders, broken links, pipes, sockets and devices are left\n"
        "out, and said so in one line on standard error (their names with -v), as\n"
        "are files whose size changed while they were read.\n"
        "--exclude PATTERN (as often as needed) leaves out the names it matches: * and\n"
        "? do not match /, ** does; a PATTERN without / matches a name at any depth,\n"
        "one with / the whole name; a trailing / matches folders alone, and a folder\n"
        "left out takes everything beneath it.\n"
        "The archive appears only once it is complete: an existing file\n"
        "at ARCHIVE is replaced then, and kept as it was on failure or Ctrl-C.\n"
        "With ARCHIVE - the archive goes to standard output as it is written (not\n"
        "to a terminal, and not with -v); name a file - as ./-. -v prints each\n"
        "name on standard output, escaped as 'varn list' shows it.\n"
        "On a terminal a line shows the files found, then the files and bytes\n"
        "packed and the time left.");
    return {.app = create,
            .check = check_create,
            .run = run_create,
            .writes_archive = true,
            .own_paths = true};
}

Command list_command(CLI::App& app, Args& a) {
    CLI::App* list = app.add_subcommand("list", "List ARCHIVE's records: data length, tab, name");
    list->add_option("ARCHIVE", a.archive, "Archive to read; - for standard input")->required();
    list->add_flag("-l,--long", a.long_list, "Sizes with their digits grouped, in a column");
    list->group("Commands");
    list->footer(
        "Prints one line for each record, in archive order: the length of its data\n"
        "in bytes, a tab, and its name. Control characters, backslashes, bytes that\n"
        "are not UTF-8 and characters that reorder or hide text are shown as\n"
        "escapes (\\n, \\\\, \\xNN, \\u{202E}). Give - to read standard input (a pipe).\n"
        "With -l the lengths are grouped (1,048,576) and aligned, two spaces before\n"
        "the name.");
    return {.app = list, .check = check_archive, .run = run_list, .reads_archive = true};
}

Command extract_command(CLI::App& app, Args& a) {
    CLI::App* extract = app.add_subcommand("extract", "Unpack ARCHIVE into FOLDER");
    extract->add_option("ARCHIVE", a.archive, "Archive to read; - for standard input")->required();
    extract->add_option("FOLDER", a.folder, "Folder to unpack into (created if needed)")
        ->required();
    extract->add_option("NAME", a.names,
                        "Only these records: a name, or a folder for everything beneath it");
    extract->add_flag("-q,--quiet", a.quiet, "Show no progress line");
    extract->add_flag("-v,--verbose", a.verbose, "Print each file's name as it is unpacked");
    CLI::Option* keep_old_opt = extract->add_flag(
        "-k,--keep-old-files", a.keep_old, "Stop, before writing anything, if a file exists");
    CLI::Option* skip_old_opt =
        extract->add_flag("--skip-old-files", a.skip_old, "Leave existing files as they are");
    CLI::Option* keep_both_opt =
        extract->add_flag("--keep-both", a.keep_both,
                          "Write a record whose file exists and differs as NAME (2).EXT beside it");
    keep_old_opt->excludes(skip_old_opt)->excludes(keep_both_opt);
    skip_old_opt->excludes(keep_both_opt);
    extract->add_flag("-n,--dry-run", a.dry_run,
                      "Write nothing; list the files that exist, identical or not");
    extract->group("Commands");
    extract->footer(
        "Unpacks every record in archive order. Names that would leave FOLDER are\n"
        "refused, and nothing outside FOLDER is created or replaced. Each file appears\n"
        "under its name only once it is whole. Existing files of the same names are\n"
        "replaced, unless -k, --skip-old-files or --keep-both (one of them at most)\n"
        "says otherwise; but for -k, a file that holds its record's bytes already is\n"
        "left as it is. Two records that would be one file in FOLDER (names that\n"
        "differ only in letter case, where the file system ignores it) stop the run,\n"
        "naming both, unless --keep-both is given. On failure or Ctrl-C the records\n"
        "unpacked before stay, and the one in progress is removed. With ARCHIVE -\n"
        "the archive is read from standard input. -v prints each name on standard\n"
        "output, escaped as 'varn list' shows it. --dry-run prints, for each file\n"
        "that exists, 'identical' or 'differs', a tab and its name; for each two\n"
        "records that would be one file, 'same file', a tab, the earlier name, a tab\n"
        "and the later; then a total line. It exits with 1 when records would be one\n"
        "file and --keep-both is not given.\n"
        "With NAMEs only the records they name are unpacked, with their folders\n"
        "(docs/a.txt goes to FOLDER/docs/a.txt; docs, docs/ and ./docs name the\n"
        "same folder); a NAME that names no record is an error, after the others are\n"
        "unpacked.");
    return {.app = extract,
            .check = check_extract,
            .run = run_extract,
            .reads_archive = true,
            .names_placed = true,
            .tells_tally = true};
}

Command cat_command(CLI::App& app, Args& a) {
    CLI::App* cat =
        app.add_subcommand("cat", "Write the record NAME of ARCHIVE to standard output");
    cat->add_option("ARCHIVE", a.archive, "Archive to read; - for standard input")->required();
    cat->add_option("NAME", a.record, "The record's name, as 'varn list' shows it unescaped")
        ->required();
    cat->group("Commands");
    cat->footer(
        "Writes the data of the record NAME, byte for byte; of each record of that\n"
        "name, in archive order, when there are several.");
    return {.app = cat,
            .check = check_archive,
            .run = run_cat,
            .reads_archive = true,
            .writes_data = true};
}

Command compare_command(CLI::App& app, Args& a) {
    CLI::App* compare_cmd =
        app.add_subcommand("compare", "Compare ARCHIVE's records with the files in FOLDER");
    compare_cmd->add_option("ARCHIVE", a.archive, "Archive to read")->required();
    compare_cmd->add_option("FOLDER", a.folder, "Folder to compare with")->required();
    compare_cmd->add_flag("-q,--quiet", a.quiet, "Show no progress line");
    compare_cmd->group("Commands");
    compare_cmd->footer(
        "Compares each record, byte for byte, with the file of its name in FOLDER,\n"
        "then looks for files in FOLDER that no record names. Prints a line for each\n"
        "difference: 'differs', 'missing' or 'only in folder', a tab and the name.\n"
        "Exits with 0 when they are the same, 1 when they differ, 2 on trouble.");
    return {.app = compare_cmd, .check = check_compare, .run = run_compare};
}

// Runs the command chosen with the signals watched, the progress line, and
// the messages every command gives when it fails or is cancelled.
int run_command(const Command& command, const Args& args) {
    // A command that cannot start its signal watcher (the system has no
    // thread to give) says so; the engine's own helpers do without.
    std::optional<Interrupts> watching;
    try {
        watching.emplace();
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "varn: Cannot start: %s\n", e.code().message().c_str());
        return 1;
    }
    Interrupts& interrupts = *watching;
    const bool on_stream = args.archive == standard_stream;
    if (command.reads_archive && on_stream) make_binary(stdin);
    if ((command.writes_archive && on_stream) || command.writes_data) make_binary(stdout);
    const bool names_on_terminal = args.verbose && is_terminal(stdout);
    // Extraction names each file once it is in place, as it was placed.
    ProgressLine line(!args.quiet && is_terminal(stderr), args.verbose && !command.names_placed,
                      names_on_terminal && is_terminal(stderr));
    Session session{args, interrupts, line};
    try {
        return command.run(session);
    } catch (const varn::CancelledError&) {
        line.finish();
        std::fputs("varn: cancelled\n", stderr);
        if (command.tells_tally) say_tally(session.tally);
        return interrupts.status() != 0 ? interrupts.status() : 1;
    } catch (const Refusal& e) {
        line.finish();
        std::fprintf(stderr, "varn: %s\n", varn::escape_text(e.what()).c_str());
        return 1;
    } catch (const std::bad_alloc&) {
        line.finish();
        std::fputs("varn: Out of memory\n", stderr);
        return 1;
    } catch (const std::exception& e) {
        line.finish();
        const std::string message =
            command.own_paths ? varn::escape_text(e.what()) : archive_message(e, args.archive);
        std::fprintf(stderr, "varn: %s\n", message.c_str());
        if (command.tells_tally) say_tally(session.tally);
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Interrupts::install();
    CLI::App app{"Packs a file or a folder into a .varn archive, lists and unpacks archives.",
                 "varn"};
    app.formatter(std::make_shared<Help>());
    app.footer(
        "Run 'varn COMMAND --help' for more on a command.\n"
        "varn's messages are in English whatever the system's language, so that scripts can "
        "read them.");
    app.set_version_flag("--version", version);
    // "/" starts a path on every platform, never an option (CLI11 would take
    // "/x" for one on Windows); subcommands inherit this as they are added.
    app.allow_windows_style_options(false);
    app.require_subcommand(1);
    Args args;
    app.add_flag("-q,--quiet", args.quiet, "Show no progress line");
    const Command commands[] = {create_command(app, args),  list_command(app, args),
                                extract_command(app, args), cat_command(app, args),
                                compare_command(app, args), add_command(app, args),
                                remove_command(app, args)};

    std::vector<std::string> words = utf8_arguments(argc, argv);
    if (!words.empty()) words.erase(words.begin());
    const Command* chosen = nullptr;
    std::exception_ptr refused;
    try {
        check_command(words);
        // CLI11 takes the arguments in reverse order, without the program.
        std::vector<std::string> reversed(words.rbegin(), words.rend());
        app.parse(reversed);
        for (const Command& c : commands)
            if (*c.app) chosen = &c;
        chosen->check(args);
    } catch (...) {
        refused = std::current_exception();
    }
    // Signals are blocked since install(): one that came while the
    // arguments were read ends varn now, whatever they were.
    Interrupts::end_if_signalled();
    if (refused) {
        try {
            std::rethrow_exception(refused);
        } catch (const CLI::Success& e) {
            return app.exit(e);
        } catch (const CLI::ParseError& e) {
            return usage_error(e.what());
        } catch (const UsageError& e) {
            return usage_error(e.what());
        } catch (const Refusal& e) {
            std::fprintf(stderr, "varn: %s\n", varn::escape_text(e.what()).c_str());
            return 2;
        }
    }
    return run_command(*chosen, args);
}
