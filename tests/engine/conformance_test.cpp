// The conformance corpus (conformance/manifest.txt) through the engine's own
// calls: ArchiveReader and index_varn yield what the manifest says, and the
// names each path rule refuses and the order each rule gives agree with it
// under both rules, the Windows rule included where the tests run on Linux.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/missing.hpp"
#include "support/temp_dir.hpp"
#include "varn/archive_index.hpp"
#include "varn/names.hpp"
#include "varn/reader.hpp"
#include "varn/varn.hpp"

namespace varn::test {
namespace {

const fs::path corpus = VARN_CONFORMANCE_DIR;

// Cross-built tests run under wine, where the source folder may not be seen.
// A skip or failure here ends only this function: the caller returns after.
void need_corpus() {
#ifdef _WIN32
    if (!fs::exists(corpus / "manifest.txt")) VARN_SKIP_MISSING() << "no corpus at " << corpus;
#endif
}

struct Record {
    std::string name;
    std::uint64_t size;
};

// The whole records of an archive's bytes, with no checks on the names.
std::vector<Record> raw_records(const std::string& a) {
    std::vector<Record> out;
    auto u = [&](std::size_t at, int width) {
        std::uint64_t v = 0;
        for (int i = width - 1; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(a[at + static_cast<std::size_t>(i)]);
        return v;
    };
    if (a.size() < 8) return out;
    std::size_t at = 8;
    for (std::uint64_t i = u(4, 4); i > 0 && at + 4 <= a.size(); --i) {
        const std::uint64_t n = u(at, 4);
        if (at + 12 + n > a.size()) break;
        const std::uint64_t size = u(at + 4 + n, 8);
        if (size > a.size() - (at + 12 + n)) break;
        out.push_back({a.substr(at + 4, n), size});
        at += 12 + n + size;
    }
    return out;
}

// "ok", or the class and record at which reading stopped, as the manifest
// writes them: the engine's errors by kind and message.
std::string outcome_of(const std::exception& e, std::uint64_t at) {
    const std::string what = e.what();
    std::string kind = "other";
    if (dynamic_cast<const EncodingError*>(&e) != nullptr)
        kind = "encoding";
    else if (what.find("bad magic") != std::string::npos)
        kind = "magic";
    else if (what.find("cut short") != std::string::npos)
        kind = "truncated";
    else if (what.find("more than any path") != std::string::npos)
        kind = "too-long";
    return kind + "@" + std::to_string(at);
}

struct Listing {
    std::string outcome = "ok";
    std::string lines;
    std::vector<std::string> names;
};

Listing list_archive(const fs::path& archive) {
    Listing l;
    std::uint64_t whole = 0;
    try {
        ArchiveReader reader(archive.string());
        whole = 1;  // past the header: failures are at a record
        for (std::uint32_t i = 0; i < reader.count(); ++i) {
            RecordHeader rec = reader.next();
            reader.skip_data();
            l.lines += std::to_string(rec.size) + "\t" + escape_name(rec.name) + "\n";
            l.names.push_back(rec.name);
            ++whole;
        }
    } catch (const std::exception& e) {
        l.outcome = outcome_of(e, whole);
    }
    return l;
}

std::vector<std::vector<std::string>> manifest(const std::string& kind) {
    std::ifstream in(corpus / "manifest.txt");
    std::vector<std::vector<std::string>> out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::vector<std::string> fields;
        for (std::string w; words >> w;) fields.push_back(w);
        if (!fields.empty() && fields[0] == kind) out.push_back(fields);
    }
    return out;
}

// The record (from 1) at which `outcome` stops; past the last when "ok".
std::size_t stop_at(const std::string& outcome, std::size_t count) {
    return outcome == "ok" ? count + 1 : std::stoul(outcome.substr(outcome.find('@') + 1));
}

TEST(Conformance, ReaderAndIndexYieldWhatTheManifestSays) {
    need_corpus();
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;
    const auto cases = manifest("read");
    ASSERT_FALSE(cases.empty()) << "no manifest in " << corpus;
    for (const auto& c : cases) {
        SCOPED_TRACE(c[1]);
        const fs::path archive = corpus / "archives" / (c[1] + ".varn");
        const Listing l = list_archive(archive);
        EXPECT_EQ(l.outcome, c[2]);
        EXPECT_EQ(l.lines, read_file(corpus / "expected" / (c[1] + ".list")));

        std::vector<std::string> indexed;
        const IndexOutcome o = index_varn(archive.string(), [&](std::unique_ptr<ArchiveIndex> b) {
            for (std::size_t i = 0; i < b->size(); ++i) indexed.emplace_back(b->name(i));
        });
        EXPECT_EQ(o.complete(), c[2] == "ok") << o.error;
        EXPECT_EQ(indexed, l.names);
    }
}

// Unpacking stops at the first record either rule refuses, whatever the
// system the tests run on.
TEST(Conformance, EachRuleRefusesTheNamesTheManifestSays) {
    need_corpus();
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;
    for (const auto& c : manifest("read")) {
        SCOPED_TRACE(c[1]);
        const std::vector<std::string> names =
            list_archive(corpus / "archives" / (c[1] + ".varn")).names;
        for (PathRule rule : {PathRule::posix, PathRule::windows}) {
            SCOPED_TRACE(rule == PathRule::posix ? "posix" : "windows");
            const std::string& want = rule == PathRule::posix ? c[3] : c[4];
            std::size_t first_unsafe = 0;
            for (std::size_t i = 0; i < names.size() && first_unsafe == 0; ++i)
                if (!unsafe_name_reason(names[i], rule).empty()) first_unsafe = i + 1;
            if (want.rfind("unsafe@", 0) == 0) {
                EXPECT_EQ(first_unsafe, stop_at(want, names.size()));
            } else if (first_unsafe != 0) {
                EXPECT_GE(first_unsafe, stop_at(want, names.size()));
            }
        }
    }
}

// A tree's names: refused as the manifest says, or sorted into the order of
// the archive a writer must make.
TEST(Conformance, EachRuleOrdersAndRefusesTreesAsTheManifestSays) {
    need_corpus();
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;
    for (const auto& c : manifest("write")) {
        SCOPED_TRACE(c[1]);
        std::vector<std::string> names;
        for (const Record& r : raw_records(read_file(corpus / "trees" / (c[1] + ".varn"))))
            names.push_back(r.name);
        for (PathRule rule : {PathRule::posix, PathRule::windows}) {
            const char* rule_name = rule == PathRule::posix ? "posix" : "windows";
            SCOPED_TRACE(rule_name);
            const std::string& want = rule == PathRule::posix ? c[2] : c[3];
            std::string refusal;
            for (const std::string& n : names) {
                if (!is_valid_utf8(n))
                    refusal = "encoding";
                else if (refusal.empty() && !unrepresentable_name_reason(n, rule).empty())
                    refusal = "unsafe";
            }
            if (names.empty()) refusal = "empty";
            if (want != "ok") {
                EXPECT_EQ("refuse:" + refusal, want);
                continue;
            }
            EXPECT_EQ(refusal, "");
            std::vector<std::string> sorted = names;
            sort_entries(
                sorted, [](const std::string& s) -> const std::string& { return s; }, rule);
            std::vector<std::string> stored;
            const fs::path expected =
                corpus / "archives" / (c[1] + "." + std::string(rule_name) + ".varn");
            for (const Record& r : raw_records(read_file(expected))) stored.push_back(r.name);
            EXPECT_EQ(sorted, stored);
        }
    }
}

}  // namespace
}  // namespace varn::test
