// Packs a file or folder into an archive with libvarn, then lists the
// archive's records: data length, a tab, the name.
//   pack_and_list SOURCE ARCHIVE
#include <cstdio>
#include <exception>

#include <varn/names.hpp>
#include <varn/reader.hpp>
#include <varn/varn.hpp>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pack_and_list SOURCE ARCHIVE\n");
        return 2;
    }
    try {
        varn::create_varn(argv[1], argv[2]);
        varn::ArchiveReader reader(argv[2]);
        for (std::uint32_t i = 0; i < reader.count(); ++i) {
            const varn::RecordHeader record = reader.next();
            reader.skip_data();
            std::printf("%llu\t%s\n", static_cast<unsigned long long>(record.size),
                        varn::escape_name(record.name).c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pack_and_list: %s\n", e.what());
        return 1;
    }
    return 0;
}
