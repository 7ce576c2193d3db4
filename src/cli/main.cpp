// varn: create, list and extract .varn archives from the command line.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include <unistd.h>

#include "varn/names.hpp"
#include "varn/reader.hpp"
#include "varn/varn.hpp"

namespace {

constexpr const char* version = "1.0.0";

// One self-updating line on a terminal: files done/total, percent, name.
// Redrawn at most ten times a second so that small files do not flood it.
class ProgressLine {
public:
    explicit ProgressLine(bool enabled) : enabled_(enabled) {}
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine() { finish(); }

    [[nodiscard]] varn::ProgressCallback callback() {
        if (!enabled_) return {};
        return [this](std::uint64_t done, std::uint64_t total, const std::string& name) {
            update(done, total, name);
        };
    }

    void finish() {
        if (shown_) std::fputs("\r\033[K", stderr);
        shown_ = false;
    }

private:
    void update(std::uint64_t done, std::uint64_t total, const std::string& name) {
        auto now = std::chrono::steady_clock::now();
        if (shown_ && done != total && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        shown_ = true;
        std::string shown = varn::escape_name(name);
        if (shown.size() > 60) shown = "…" + shown.substr(shown.size() - 59);
        unsigned percent = total == 0 ? 100u : static_cast<unsigned>(done * 100 / total);
        std::fprintf(stderr, "\r\033[K%llu/%llu %3u%% %s", static_cast<unsigned long long>(done),
                     static_cast<unsigned long long>(total), percent, shown.c_str());
        std::fflush(stderr);
    }

    bool enabled_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_{};
};

int list_archive(const std::string& path) {
    varn::ArchiveReader reader(path);
    const std::uint32_t count = reader.count();
    for (std::uint32_t i = 0; i < count; ++i) {
        varn::RecordHeader rec = reader.next();
        std::string line = std::to_string(rec.size);
        line += '\t';
        line += varn::escape_name(rec.name);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
        reader.skip_data();
    }
    if (std::fflush(stdout) != 0) return 1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Packs a file or a folder into a .varn archive, lists and unpacks archives.",
                 "varn"};
    app.set_version_flag("--version", version);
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

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    try {
        if (*list) return list_archive(archive);
        ProgressLine line(!quiet && ::isatty(STDERR_FILENO) == 1);
        if (*create) varn::create_varn(source, archive, line.callback());
        if (*extract) varn::extract_varn(archive, folder, line.callback());
        line.finish();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "varn: %s\n", e.what());
        return 1;
    }
    return 0;
}
