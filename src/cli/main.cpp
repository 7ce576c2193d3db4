// varn: create, list and extract .varn archives from the command line.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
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

#include <io.h>
#include <shellapi.h>
#else
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#endif

#include "parvello_version.hpp"
#include "progress.hpp"
#include "varn/names.hpp"
#include "varn/reader.hpp"
#include "varn/varn.hpp"

namespace {

constexpr const char* version = PARVELLO_VERSION;

// One self-updating line on a terminal (see progress_text), redrawn at most
// ten times a second so that small files do not flood it. While the source
// is walked it counts the files found.
class ProgressLine {
public:
    explicit ProgressLine(bool enabled) : enabled_(enabled) {}
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine() { finish(); }

    [[nodiscard]] varn::ProgressCallback callback() {
        if (!enabled_) return {};
        return [this](std::uint64_t done, std::uint64_t total, const std::string& name) {
            view_.files_done = done;
            view_.files_total = total;
            view_.name = name;
            draw(done == total);
        };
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
            show(varn::cli::scan_text(r.files));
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
        show(varn::cli::progress_text(view_));
    }

    void show(const std::string& text) {
        shown_ = true;
        std::fprintf(stderr, "\r\033[K%s", text.c_str());
        std::fflush(stderr);
    }

    bool enabled_;
    bool shown_ = false, started_ = false;
    varn::cli::ProgressView view_;
    std::chrono::steady_clock::time_point start_{}, last_{};
};

// Turns the signals that ask a program to end (SIGINT, SIGTERM, SIGHUP; on
// Windows Ctrl-C, Ctrl-Break and the console's closing) into a stop request,
// so that the engine cleans up before varn exits. A second request ends the
// process at once.
class Interrupts {
public:
    Interrupts();
    ~Interrupts();
    Interrupts(const Interrupts&) = delete;
#ifdef _WIN32
    // Installs the console's handler, before anything else.
    static void install();
#endif
    Interrupts& operator=(const Interrupts&) = delete;

    [[nodiscard]] std::stop_token token() const {
        return stop_.get_token();
    }
    // The exit status after a cancel: 128 and the signal's number.
    [[nodiscard]] int status() const {
        return status_.load();
    }

private:
    // Records the first request and stops the command; ends the process on
    // a second one.
    void request(int status) {
        int none = 0;
        if (!status_.compare_exchange_strong(none, status)) std::_Exit(status_.load());
        stop_.request_stop();
    }

    std::stop_source stop_;
    std::atomic<int> status_{0};
#ifdef _WIN32
    static BOOL WINAPI on_console_event(DWORD event);
    static std::atomic<Interrupts*> current_;
#else
    sigset_t set_{};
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
Interrupts::Interrupts() {
    sigemptyset(&set_);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set_, sig);
    // Blocked here before any other thread starts, so that every thread of
    // the engine inherits the mask and only the watcher receives them.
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

bool stderr_is_terminal() {
#ifdef _WIN32
    return ::_isatty(::_fileno(stderr)) != 0;
#else
    return ::isatty(STDERR_FILENO) == 1;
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
            usage += " " + o->get_name();
        std::stringstream out;
        CLI::detail::format_help(out, usage, sub->get_description(), get_column_width());
        return out.str();
    }
};

// An error about the archive `archive`, as varn prints it: the message
// escaped, after the archive's name unless the message names it already.
// File-system errors name their own path.
std::string archive_message(const std::exception& e, const std::string& archive) {
    std::string message = e.what();
    const bool about_input = dynamic_cast<const std::system_error*>(&e) == nullptr;
    if (about_input && message.find(archive) == std::string::npos)
        message = archive + ": " + message;
    return varn::escape_text(message);
}

// Names the first thing on the command line that is neither a known option
// nor a command, which the parser would report only as a missing command.
void check_command(const std::vector<std::string>& args) {
    auto known = [](const std::string& a) {
        return a == "-q" || a == "--quiet" || a == "-h" || a == "--help" || a == "--version";
    };
    for (const std::string& a : args) {
        if (a == "--") break;
        if (a.size() > 1 && a[0] == '-' && !known(a)) throw UsageError("unknown option " + a);
    }
    for (const std::string& a : args) {
        if (known(a)) continue;
        if (a == "create" || a == "list" || a == "extract") return;
        throw UsageError("unknown command " + a);
    }
}

int list_archive(const std::string& path, std::stop_token stop) {
    varn::ArchiveReader reader(path);
    const std::uint32_t count = reader.count();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (stop.stop_requested()) throw varn::CancelledError();
        varn::RecordHeader rec = reader.next();
        reader.skip_data();  // a record is listed only once it is known to be whole
        std::string line = std::to_string(rec.size);
        line += '\t';
        line += varn::escape_name(rec.name);
        line += '\n';
        if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size()) break;
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        // A full disk or a closed pipe: the listing is not whole, and says why.
        const int err = errno;
        std::fprintf(stderr, "varn: Cannot write the list: %s\n",
                     std::generic_category().message(err != 0 ? err : EIO).c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    Interrupts::install();
#endif
    CLI::App app{"Packs a file or a folder into a .varn archive, lists and unpacks archives.",
                 "varn"};
    app.formatter(std::make_shared<Help>());
    app.footer("Run 'varn COMMAND --help' for more on a command.");
    app.set_version_flag("--version", version);
    // "/" starts a path on every platform, never an option (CLI11 would take
    // "/x" for one on Windows); subcommands inherit this as they are added.
    app.allow_windows_style_options(false);
    app.require_subcommand(1);
    bool quiet = false;
    app.add_flag("-q,--quiet", quiet, "Show no progress line");

    std::string source, archive, folder;
    CLI::App* create = app.add_subcommand("create", "Pack SOURCE (a file or folder) into ARCHIVE");
    create->add_option("SOURCE", source, "File or folder to pack")->required();
    create->add_option("ARCHIVE", archive, "Archive to write, used as given")->required();
    create->add_flag("-q,--quiet", quiet, "Show no progress line");
    create->group("Commands");
    create->footer(
        "Files are stored uncompressed, in name order, with names relative to SOURCE\n"
        "(a single file is stored under its own name). Links to folders are not\n"
        "followed. The archive appears only once it is complete: an existing file\n"
        "at ARCHIVE is replaced then, and kept as it was on failure or Ctrl-C.\n"
        "On a terminal a line shows the files found, then the files and bytes\n"
        "packed and the time left.");

    CLI::App* list = app.add_subcommand("list", "List ARCHIVE's records: data length, tab, name");
    list->add_option("ARCHIVE", archive, "Archive to read")->required();
    list->group("Commands");
    list->footer(
        "Prints one line for each record, in archive order: the length of its data\n"
        "in bytes, a tab, and its name. Control characters, backslashes, bytes that\n"
        "are not UTF-8 and characters that reorder or hide text are shown as\n"
        "escapes (\\n, \\\\, \\xNN, \\u{202E}). Give /dev/stdin to read a pipe.");

    CLI::App* extract = app.add_subcommand("extract", "Unpack ARCHIVE into FOLDER");
    extract->add_option("ARCHIVE", archive, "Archive to read")->required();
    extract->add_option("FOLDER", folder, "Folder to unpack into (created if needed)")->required();
    extract->add_flag("-q,--quiet", quiet, "Show no progress line");
    extract->group("Commands");
    extract->footer(
        "Unpacks every record in archive order. Names that would leave FOLDER are\n"
        "refused, and nothing outside FOLDER is created or replaced. Existing files\n"
        "of the same names are replaced. On failure or Ctrl-C the records unpacked\n"
        "before stay, and the one in progress is removed.");

    std::vector<std::string> args = utf8_arguments(argc, argv);
    if (!args.empty()) args.erase(args.begin());
    try {
        check_command(args);
        // CLI11 takes the arguments in reverse order, without the program.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app.parse(reversed);
        // An empty path would silently mean the working folder.
        auto require = [](const CLI::App* cmd, const std::string& value, const char* name) {
            if (*cmd && value.empty()) throw UsageError(std::string(name) + " must not be empty");
        };
        require(create, source, "SOURCE");
        require(create, archive, "ARCHIVE");
        require(list, archive, "ARCHIVE");
        require(extract, archive, "ARCHIVE");
        require(extract, folder, "FOLDER");
    } catch (const CLI::Success& e) {
        return app.exit(e);
    } catch (const CLI::ExtrasError& e) {
        return usage_error(e.what());
    } catch (const CLI::ParseError& e) {
        return usage_error(e.what());
    } catch (const UsageError& e) {
        return usage_error(e.what());
    }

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
    ProgressLine line(!quiet && stderr_is_terminal());
    try {
        if (*list) return list_archive(archive, interrupts.token());
        if (*create) {
            varn::create_varn(source, archive, line.callback(), line.byte_callback(),
                              interrupts.token(), line.scan_callback());
        }
        if (*extract) {
            varn::extract_varn(archive, folder, line.callback(), line.byte_callback(),
                               interrupts.token());
        }
        line.finish();
    } catch (const varn::CancelledError&) {
        line.finish();
        std::fputs("varn: cancelled\n", stderr);
        return interrupts.status() != 0 ? interrupts.status() : 1;
    } catch (const std::bad_alloc&) {
        line.finish();
        std::fputs("varn: Out of memory\n", stderr);
        return 1;
    } catch (const std::exception& e) {
        line.finish();
        const std::string message =
            *create ? varn::escape_text(e.what()) : archive_message(e, archive);
        std::fprintf(stderr, "varn: %s\n", message.c_str());
        return 1;
    }
    return 0;
}
