// Fuzzes extraction into a fresh folder, with a sentinel file beside it:
// whatever the archive holds, nothing outside the folder may change.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "fuzz_support.hpp"
#include "varn/varn.hpp"

namespace fs = std::filesystem;

namespace {

// Sums up all that may not change: the name of each entry beside the destination, then the
// sentinel's bytes. The destination and the input are left out because each run rewrites them.
std::string outside_state(const fs::path& base) {
    std::string state;
    for (const auto& e : fs::directory_iterator(base)) {
        const std::string name = e.path().filename().string();
        if (name != "dest" && name != "input.varn") state += name + "\n";
    }
    std::ifstream f(base / "sentinel.txt", std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return state + s.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// The exceptions caught are the accepted ways to refuse an archive; another type escapes and ends
// the run as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path base = varn::fuzz::scratch() / "extract";
    const fs::path dest = base / "dest";
    static bool ready = false;
    if (!ready) {
        fs::create_directories(base);
        std::ofstream(base / "sentinel.txt") << "sentinel";
        ready = true;
    }
    const fs::path archive = base / "input.varn";
    varn::fuzz::write_bytes(archive, data, size);
    const std::string before = outside_state(base);
    try {
        varn::extract_varn(archive.string(), dest.string());
    } catch (const varn::InvalidValueError&) {
    } catch (const varn::EncodingError&) {
    } catch (const varn::ConflictError&) {  // two records that are one file
    } catch (const std::system_error&) {
    }
    // A record that climbs one level, as in "../x", lands in the base folder and alters its state;
    // "../../x" lands one folder higher, which the second test looks at.
    if (outside_state(base) != before || fs::exists(base.parent_path() / "x")) std::abort();
    // Cleared so that the next input again meets no destination.
    fs::remove_all(dest);
    return 0;
}
