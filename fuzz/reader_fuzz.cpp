// Fuzzes the archive reader as `varn list` uses it.
#include <cstdint>
#include <exception>
#include <system_error>

#include "fuzz_support.hpp"
#include "varn/reader.hpp"
#include "varn/varn.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Walks the records header by header, passing over the data of each. The two caught exceptions are
// the expected answers to a malformed archive; another type escapes and ends the run as a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = varn::fuzz::scratch() / "input.varn";
    varn::fuzz::write_bytes(path, data, size);
    try {
        varn::ArchiveReader reader(path.string());
        for (std::uint32_t i = 0; i < reader.count(); ++i) {
            varn::RecordHeader rec = reader.next();
            (void)rec;
            reader.skip_data();
        }
    } catch (const varn::InvalidValueError&) {
    } catch (const varn::EncodingError&) {
    }
    return 0;
}
