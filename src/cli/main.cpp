// varn: create, list and extract .varn archives from the command line.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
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
#include <unistd.h>
#endif

#include "parvello_version.hpp"
#include "varn/names.hpp"
#include "varn/reader.hpp"
#include "varn/varn.hpp"

namespace {

constexpr const char* version = PARVELLO_VERSION;

// A byte count as people read it: 512 B, 3.4 MiB, 2.0 GiB.
std::string human(double bytes) {
    static const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    int u = 0;
    while (bytes >= 1024 && u < 4) {
        bytes /= 1024;
        ++u;
    }
    char text[32];
    std::snprintf(text, sizeof text, u == 0 ? "%.0f %s" : "%.1f %s", bytes, units[u]);
    return text;
}

// One self-updating line on a terminal: files done/total, percent, bytes
// done of all bytes, the rate, and the current name. Redrawn at most ten
// times a second so that small files do not flood it.
class ProgressLine {
public:
    explicit ProgressLine(bool enabled) : enabled_(enabled) {}
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine() { finish(); }

    [[nodiscard]] varn::ProgressCallback callback() {
        if (!enabled_) return {};
        return [this](std::uint64_t done, std::uint64_t total, const std::string& name) {
            done_ = done;
            total_ = total;
            name_ = name;
            draw(done == total);
        };
    }

    [[nodiscard]] varn::ByteProgressCallback byte_callback() {
        if (!enabled_) return {};
        return [this](const varn::ByteProgress& p) {
            bytes_done_ = p.done;
            bytes_total_ = p.total;
            draw(false);
        };
    }

    void finish() {
        if (shown_) std::fputs("\r\033[K", stderr);
        shown_ = false;
    }

private:
    void draw(bool force) {
        const auto now = std::chrono::steady_clock::now();
        if (!shown_) start_ = now;
        if (shown_ && !force && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        shown_ = true;
        std::string shown = varn::escape_name(name_);
        if (shown.size() > 40) shown = "…" + shown.substr(shown.size() - 39);
        const unsigned percent = total_ == 0 ? 100u : static_cast<unsigned>(done_ * 100 / total_);
        const double seconds = std::chrono::duration<double>(now - start_).count();
        std::string bytes = human(static_cast<double>(bytes_done_));
        if (bytes_total_ > 0) bytes += "/" + human(static_cast<double>(bytes_total_));
        if (seconds > 0.2) bytes += " " + human(static_cast<double>(bytes_done_) / seconds) + "/s";
        std::fprintf(
            stderr, "\r\033[K%llu/%llu %3u%% %s %s", static_cast<unsigned long long>(done_),
            static_cast<unsigned long long>(total_), percent, bytes.c_str(), shown.c_str());
        std::fflush(stderr);
    }

    bool enabled_;
    bool shown_ = false;
    std::uint64_t done_ = 0, total_ = 0, bytes_done_ = 0, bytes_total_ = 0;
    std::string name_;
    std::chrono::steady_clock::time_point start_{}, last_{};
};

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
    std::fprintf(stderr, "varn: %s\nRun 'varn --help' for usage.\n", message.c_str());
    return 2;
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

int list_archive(const std::string& path) {
    varn::ArchiveReader reader(path);
    const std::uint32_t count = reader.count();
    for (std::uint32_t i = 0; i < count; ++i) {
        varn::RecordHeader rec = reader.next();
        reader.skip_data();  // a record is listed only once it is known to be whole
        std::string line = std::to_string(rec.size);
        line += '\t';
        line += varn::escape_name(rec.name);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    if (std::fflush(stdout) != 0) return 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Packs a file or a folder into a .varn archive, lists and unpacks archives.",
                 "varn"};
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

    CLI::App* list = app.add_subcommand("list", "List ARCHIVE's records: data length, tab, name");
    list->add_option("ARCHIVE", archive, "Archive to read")->required();

    CLI::App* extract = app.add_subcommand("extract", "Unpack ARCHIVE into FOLDER");
    extract->add_option("ARCHIVE", archive, "Archive to read")->required();
    extract->add_option("FOLDER", folder, "Folder to unpack into (created if needed)")->required();
    extract->add_flag("-q,--quiet", quiet, "Show no progress line");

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

    try {
        if (*list) return list_archive(archive);
        ProgressLine line(!quiet && stderr_is_terminal());
        if (*create) varn::create_varn(source, archive, line.callback(), line.byte_callback());
        if (*extract) varn::extract_varn(archive, folder, line.callback(), line.byte_callback());
        line.finish();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "varn: %s\n", e.what());
        return 1;
    }
    return 0;
}
