// Changing an archive: additions and removals written as a new archive in
// the format's order, the same bytes as packing the tree it stands for.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.hpp"
#include "system/os.hpp"
#include "varn/change.hpp"
#include "varn/varn.hpp"

namespace varn::test {
namespace {

class ChangeArchive : public ::testing::Test {
protected:
    TempDir tmp;
    fs::path tree() const { return tmp.path() / "tree"; }
    fs::path archive() const { return tmp.path() / "box" / "a.varn"; }
    fs::path expected_tree() const { return tmp.path() / "expected"; }

    // The archive of the tree a.txt, docs/x.txt, docs/y.txt, z.txt.
    void make_archive() {
        remove_tree(tree());
        write_file(tree() / "a.txt", "a");
        write_file(tree() / "docs" / "x.txt", "x");
        write_file(tree() / "docs" / "y.txt", "y");
        write_file(tree() / "z.txt", "z");
        create_varn(utf8(tree()), utf8(archive()));
    }

    // The bytes create_varn makes of the folder `folder`.
    std::string packed(const fs::path& folder) {
        const fs::path out = tmp.path() / "ref" / "r.varn";
        create_varn(utf8(folder), utf8(out));
        return read_file(out);
    }
};

// A change, and what it makes of the tree it was packed from.
struct ChangeCase {
    const char* what;
    // The files to add, made in `ext`, with the folder they go into.
    std::function<std::vector<Addition>(const fs::path& ext)> add;
    std::vector<std::string> remove;
    bool meets_a_name = false;  // an added file's name is in the archive
};

// `tree` as the change leaves it under `policy`: the records removed, then
// each added file written to its name, or passed over, or beside it.
void apply(const fs::path& tree, const ChangeCase& c, const fs::path& ext, OnExisting policy) {
    for (const std::string& r : c.remove) remove_tree(tree / r);
    for (const Addition& a : c.add(ext)) {
        const fs::path from = a.path;
        const fs::path into = tree / a.into / from.filename();
        std::vector<std::pair<fs::path, fs::path>> files;  // source, target
        if (fs::is_regular_file(from))
            files.emplace_back(from, into);
        else
            for (const auto& f : fs::recursive_directory_iterator(from))
                if (f.is_regular_file())
                    files.emplace_back(f.path(), into / fs::relative(f.path(), from));
        for (auto [source, target] : files) {
            if (fs::exists(target)) {
                if (policy == OnExisting::skip) continue;
                if (policy == OnExisting::keep_both)
                    target = target.parent_path() /
                             (target.stem().string() + " (2)" + target.extension().string());
            }
            write_file(target, read_file(source));
        }
    }
}

TEST_F(ChangeArchive, EachChangeUnderEachPolicyIsTheArchiveOfTheTreeItStandsFor) {
    const fs::path ext = tmp.path() / "ext";
    write_file(ext / "new.txt", "new");
    write_file(ext / "a.txt", "A2");
    write_file(ext / "pics" / "p1.jpg", "p1");
    write_file(ext / "pics" / "more" / "p2.jpg", "p2");
    write_file(ext / "docs" / "x.txt", "X2");
    write_file(ext / "docs" / "w.txt", "w");
    const auto at = [](const fs::path& p) { return utf8(p); };
    const std::vector<ChangeCase> cases = {
        {"add one file",
         [&](const fs::path& e) {
             return std::vector<Addition>{{at(e / "new.txt"), ""}};
         },
         {}},
        {"add one file whose name is there",
         [&](const fs::path& e) {
             return std::vector<Addition>{{at(e / "a.txt"), ""}};
         },
         {},
         true},
        {"add a folder under a prefix",
         [&](const fs::path& e) {
             return std::vector<Addition>{{at(e / "pics"), "docs/"}};
         },
         {}},
        {"add a folder whose file is there",
         [&](const fs::path& e) {
             return std::vector<Addition>{{at(e / "docs"), ""}};
         },
         {},
         true},
        {"remove a file", [](const fs::path&) { return std::vector<Addition>{}; }, {"z.txt"}},
        {"remove a folder", [](const fs::path&) { return std::vector<Addition>{}; }, {"docs"}},
        {"add and remove together",
         [&](const fs::path& e) {
             return std::vector<Addition>{{at(e / "docs"), ""}, {at(e / "new.txt"), "docs"}};
         },
         {"docs", "a.txt"}},
        {"add and remove together, a name there",
         [&](const fs::path& e) {
             return std::vector<Addition>{{at(e / "a.txt"), ""}};
         },
         {"z.txt"},
         true},
    };
    for (const ChangeCase& c : cases) {
        for (const OnExisting policy :
             {OnExisting::replace, OnExisting::skip, OnExisting::keep_both, OnExisting::stop}) {
            SCOPED_TRACE(std::string(c.what) + ", policy " +
                         std::to_string(static_cast<int>(policy)));
            make_archive();
            const std::string before = read_file(archive());
            ChangeOptions options;
            options.add = c.add(ext);
            options.remove = c.remove;
            options.existing = policy;
            if (policy == OnExisting::stop && c.meets_a_name) {
                EXPECT_THROW(change_varn(utf8(archive()), options), ConflictError);
                EXPECT_EQ(read_file(archive()), before);
                EXPECT_EQ(names_in(archive().parent_path()), std::vector<std::string>{"a.varn"});
                continue;
            }
            const ChangeSummary sum = change_varn(utf8(archive()), options);
            remove_tree(expected_tree());
            fs::copy(tree(), expected_tree(), fs::copy_options::recursive);
            apply(expected_tree(), c, ext, policy);
            EXPECT_EQ(read_file(archive()), packed(expected_tree()));
            EXPECT_EQ(sum.records, varn::test::tree(expected_tree()).size());
            EXPECT_EQ(names_in(archive().parent_path()), std::vector<std::string>{"a.varn"});
        }
    }
}

TEST_F(ChangeArchive, WhatWouldChangeIsToldAndNothingWritten) {
    make_archive();
    const std::string before = read_file(archive());
    write_file(tmp.path() / "ext" / "a.txt", "A2");
    write_file(tmp.path() / "ext" / "b.txt", "b");
    ChangeOptions options;
    options.add = {{utf8(tmp.path() / "ext" / "a.txt"), ""},
                   {utf8(tmp.path() / "ext" / "b.txt"), ""}};
    options.remove = {"docs"};
    options.existing = OnExisting::keep_both;
    std::vector<std::string> told;
    const ChangeSummary sum = change_preview(utf8(archive()), options, [&](const ChangeEntry& e) {
        told.push_back(std::to_string(static_cast<int>(e.kind)) + " " + e.name + " " + e.placed);
    });
    EXPECT_EQ(told, (std::vector<std::string>{"3 a.txt a (2).txt", "0 b.txt ", "4 docs/x.txt ",
                                              "4 docs/y.txt "}));
    EXPECT_EQ(sum.removed, 2u);
    EXPECT_EQ(sum.kept, 2u);
    EXPECT_EQ(sum.records, 4u);
    EXPECT_EQ(read_file(archive()), before);
    // A name that picks no record is refused, before anything is written.
    options.remove = {"nope"};
    EXPECT_THROW(change_varn(utf8(archive()), options), InvalidValueError);
    EXPECT_EQ(read_file(archive()), before);
    // So are two additions that would give one name.
    write_file(tmp.path() / "ext" / "docs" / "b.txt", "b2");
    options.remove = {};
    options.add = {{utf8(tmp.path() / "ext" / "docs"), ""},
                   {utf8(tmp.path() / "ext" / "b.txt"), "docs"}};
    EXPECT_THROW(change_varn(utf8(archive()), options), InvalidValueError);
    EXPECT_EQ(read_file(archive()), before);
}

// A cancel and a full disk leave the archive as it was, and nothing beside
// it; a large record is copied whole.
TEST_F(ChangeArchive, CancelAndAFullDiskLeaveTheArchiveWhole) {
    make_archive();
    write_file(tree() / "big.bin", std::string(std::size_t{3} << 20, 'b'));
    create_varn(utf8(tree()), utf8(archive()));
    const std::string before = read_file(archive());
    write_file(tmp.path() / "ext" / "n.txt", "n");
    ChangeOptions options;
    options.add = {{utf8(tmp.path() / "ext" / "n.txt"), ""}};
    options.remove = {"a.txt"};

    std::stop_source stop;
    EXPECT_THROW(change_varn(
                     utf8(archive()), options, {},
                     [&](const ByteProgress&) { stop.request_stop(); }, stop.get_token()),
                 CancelledError);
    EXPECT_EQ(read_file(archive()), before);
    EXPECT_EQ(names_in(archive().parent_path()), std::vector<std::string>{"a.varn"});

    for (const bool copies : {true, false}) {
        SCOPED_TRACE(copies ? "copied by the system" : "read and written");
        InjectorGuard guard;
        int writes = 0;
        os::set_fault_injector([&](os::Call call) {
            if (call != os::Call::write) return os::Fault{};
            ++writes;
            // A first write that copies fails as a system without copies
            // does, when asked; a later one finds the disk full.
            // (The first write is the archive's head, the second the copy.)
            if (!copies && writes == 2) return os::Fault{ENOSYS};
            return writes > (copies ? 2 : 3) ? os::Fault{ENOSPC} : os::Fault{};
        });
        EXPECT_THROW(change_varn(utf8(archive()), options), std::system_error);
        os::set_fault_injector({});
        EXPECT_EQ(read_file(archive()), before);
        EXPECT_EQ(names_in(archive().parent_path()), std::vector<std::string>{"a.varn"});
    }
    // And once the disk has room, the same change goes through.
    change_varn(utf8(archive()), options);
    remove_tree(tree() / "a.txt");
    write_file(tree() / "n.txt", "n");
    EXPECT_EQ(read_file(archive()), packed(tree()));
}

}  // namespace
}  // namespace varn::test
