#include "safe_files/entry_list.hpp"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "system/io.hpp"

namespace varn {
namespace {

// A record, in a part's memory and in a run alike: the name's length (u32),
// the sort key's length (u32, 0 under the POSIX rule), the size (u64), the
// key, then the name. In both the key and the name "/" is stored as a NUL,
// which no name holds, so that a plain comparison of bytes compares
// component by component.
constexpr std::size_t head_size = 16;

struct Record {
    std::string_view key;
    std::string_view name;
    std::uint64_t size = 0;
};

Record decode(const char* p) {
    std::uint32_t name_len = 0, key_len = 0;
    Record r;
    std::memcpy(&name_len, p, 4);
    std::memcpy(&key_len, p + 4, 4);
    std::memcpy(&r.size, p + 8, 8);
    r.key = {p + head_size, key_len};
    r.name = {p + head_size + key_len, name_len};
    return r;
}

std::size_t record_bytes(const char* p) {
    const Record r = decode(p);
    return head_size + r.key.size() + r.name.size();
}

// Under the Windows rule the folded name first, then the name itself.
bool before(const Record& a, const Record& b) {
    if (const int c = a.key.compare(b.key); c != 0) return c < 0;
    return a.name < b.name;
}

const std::string scratch_path = "the temporary list of files";

[[noreturn]] void throw_one_name(std::string_view first, std::string_view second) {
    throw InvalidValueError("Cannot pack both " + quoted_name(first) + " and " +
                            quoted_name(second) + ": Windows takes them for one name");
}

// Runs are merged into one when there are this many.
constexpr std::size_t max_runs = 16;

}  // namespace

// One sorted stream of records that the reading merges.
class EntryList::Source {
public:
    virtual ~Source() = default;
    // Moves to the next record; false past the last.
    virtual bool advance() = 0;
    Record current;
};

// What a part still holds once the adding is over, sorted.
class EntryList::PartSource : public EntryList::Source {
public:
    PartSource(const std::vector<char>& arena, const std::vector<std::uint32_t>& offsets)
        : arena_(arena), offsets_(offsets) {}
    bool advance() override {
        if (at_ == offsets_.size()) return false;
        current = decode(arena_.data() + offsets_[at_++]);
        return true;
    }

private:
    const std::vector<char>& arena_;
    const std::vector<std::uint32_t>& offsets_;
    std::size_t at_ = 0;
};

// A sorted run in a temporary file of its own: written once, then read
// once from its start through a small buffer.
class EntryList::Run : public EntryList::Source {
public:
    Run() {
        std::error_code ec;
        std::string folder;
        file_ = os::open_scratch(ec, &folder);
        // Messages name the folder: the system's, or the one TMPDIR names.
        path_ = scratch_path + " in " + folder;
        if (ec) io::fail(ec, "Cannot write " + path_);
    }

    void write(const Record& r) {
        char head[head_size];
        const auto name32 = static_cast<std::uint32_t>(r.name.size());
        const auto key32 = static_cast<std::uint32_t>(r.key.size());
        std::memcpy(head, &name32, 4);
        std::memcpy(head + 4, &key32, 4);
        std::memcpy(head + 8, &r.size, 8);
        write(head, head_size);
        write(r.key.data(), r.key.size());
        write(r.name.data(), r.name.size());
    }

    void write(const char* p, std::size_t n) {
        if (buf_.size() + n > buffer_size) flush();
        if (n > buffer_size) {
            io::write_all(file_, p, n, path_);
            written_ += n;
            return;
        }
        buf_.insert(buf_.end(), p, p + n);
    }

    void flush() {
        io::write_all(file_, buf_.data(), buf_.size(), path_);
        written_ += buf_.size();
        buf_.clear();
    }

    // Ends the writing: the reading starts at the first record.
    void rewind() {
        flush();
        std::error_code ec;
        os::seek_relative(file_, -static_cast<std::int64_t>(written_), ec);
        if (ec) io::fail(ec, "Cannot read " + path_);
        buf_.shrink_to_fit();
        left_ = written_;
    }

    bool advance() override {
        if (left_ == 0 && at_ == end_) return false;
        record_.clear();
        take(head_size);
        std::uint32_t name_len = 0, key_len = 0;
        std::memcpy(&name_len, record_.data(), 4);
        std::memcpy(&key_len, record_.data() + 4, 4);
        take(std::size_t{name_len} + key_len);
        current = decode(record_.data());
        return true;
    }

private:
    // Appends the next `n` bytes of the run to record_.
    void take(std::size_t n) {
        while (n > 0) {
            if (at_ == end_) fill();
            const std::size_t k = std::min(n, end_ - at_);
            record_.append(in_.get() + at_, k);
            at_ += k;
            n -= k;
        }
    }

    void fill() {
        if (!in_) in_.reset(new char[buffer_size]);
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(left_, buffer_size));
        const std::size_t got = io::read_full(file_, in_.get(), want, path_);
        if (got != want || got == 0)
            io::fail(std::make_error_code(std::errc::io_error), "Cannot read " + path_);
        left_ -= got;
        at_ = 0;
        end_ = got;
    }

    static constexpr std::size_t buffer_size = std::size_t{64} << 10;
    os::Handle file_;
    std::string path_;       // for messages
    std::vector<char> buf_;  // bytes written, not yet flushed
    std::uint64_t written_ = 0;
    std::unique_ptr<char[]> in_;  // bytes read, from at_ to end_
    std::size_t at_ = 0, end_ = 0;
    std::uint64_t left_ = 0;  // bytes of the run not yet read
    std::string record_;
};

EntryList::EntryList(std::size_t parts, std::size_t budget, PathRule rule)
    : part_budget_(
          std::min<std::size_t>(std::max<std::size_t>(budget / std::max<std::size_t>(parts, 1), 1),
                                std::size_t{1} << 31)),
      rule_(rule) {
    for (std::size_t i = 0; i < std::max<std::size_t>(parts, 1); ++i)
        parts_.push_back(std::make_unique<Part>(*this, part_budget_));
}

EntryList::~EntryList() = default;

EntryList::Part& EntryList::part(std::size_t i) {
    return *parts_.at(i);
}

void EntryList::Part::add(std::string_view name, std::uint64_t size) {
    std::size_t key_len = 0;
    if (list_.rule_ == PathRule::windows) {
        key_ = fold_case(name);
        key_len = key_.size();
        // The fold made a capital sigma final ("ΑΣ" to "ας"), where the
        // file system sees an upper-case sigma as ever ("ασ" is one name with it).
        if (name.find("\xce\xa3") != std::string_view::npos &&
            key_.find("\xcf\x82") != std::string::npos) {
            std::string upcased = windows_upcase(name);
            std::lock_guard lock(list_.sigma_mutex_);
            const auto [at, fresh] = list_.final_sigma_.try_emplace(std::move(upcased), name);
            if (!fresh && at->second != name) throw_one_name(at->second, name);
        }
    }
    const std::size_t need = head_size + key_len + name.size();
    if (!offsets_.empty() && arena_.size() + need + 4 * (offsets_.size() + 1) > budget_) spill();
    if (arena_.capacity() == 0) arena_.reserve(budget_);
    const std::size_t at = arena_.size();
    arena_.resize(at + need);
    char* p = arena_.data() + at;
    const auto name32 = static_cast<std::uint32_t>(name.size());
    const auto key32 = static_cast<std::uint32_t>(key_len);
    std::memcpy(p, &name32, 4);
    std::memcpy(p + 4, &key32, 4);
    std::memcpy(p + 8, &size, 8);
    char* k = p + head_size;
    if (key_len > 0) std::memcpy(k, key_.data(), key_len);
    std::memcpy(k + key_len, name.data(), name.size());
    std::replace(k, k + key_len + name.size(), '/', '\0');
    offsets_.push_back(static_cast<std::uint32_t>(at));
    ++count_;
    bytes_ += size;
    names_ += name.size();
}

void EntryList::Part::sort() {
    const char* base = arena_.data();
    std::sort(offsets_.begin(), offsets_.end(), [base](std::uint32_t a, std::uint32_t b) {
        return before(decode(base + a), decode(base + b));
    });
}

void EntryList::Part::spill() {
    sort();
    auto run = std::make_unique<Run>();
    for (std::uint32_t at : offsets_)
        run->write(arena_.data() + at, record_bytes(arena_.data() + at));
    run->flush();
    list_.add_run(std::move(run));
    arena_.clear();
    offsets_.clear();
}

void EntryList::add_run(std::unique_ptr<Run> run) {
    std::vector<std::unique_ptr<Run>> runs;
    {
        std::lock_guard lock(mutex_);
        runs_.push_back(std::move(run));
        if (runs_.size() < max_runs) return;
        runs.swap(runs_);
    }
    // Merged into one, so that the open files and the buffers to read them
    // stay few however small the budget is: outside the lock, so that the
    // other parts go on adding meanwhile (and may merge runs of their own).
    std::vector<Source*> from;
    for (auto& r : runs) {
        r->rewind();
        if (r->advance()) from.push_back(r.get());
    }
    auto merged = std::make_unique<Run>();
    while (!from.empty()) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < from.size(); ++i)
            if (before(from[i]->current, from[best]->current)) best = i;
        merged->write(from[best]->current);
        if (!from[best]->advance()) from.erase(from.begin() + static_cast<std::ptrdiff_t>(best));
    }
    merged->flush();
    runs.clear();
    std::lock_guard lock(mutex_);
    runs_.push_back(std::move(merged));
}

void EntryList::finish() {
    for (auto& run : runs_) {
        run->rewind();
        sources_.push_back(run.get());
    }
    for (auto& part : parts_) {
        part->sort();
        part_sources_.push_back(std::make_unique<PartSource>(part->arena_, part->offsets_));
        sources_.push_back(part_sources_.back().get());
    }
    // Each source stands on its first record; the empty ones leave.
    std::erase_if(sources_, [](Source* s) { return !s->advance(); });
}

bool EntryList::next(Entry& e) {
    if (sources_.empty()) return false;
    std::size_t best = 0;
    for (std::size_t i = 1; i < sources_.size(); ++i)
        if (before(sources_[i]->current, sources_[best]->current)) best = i;
    Source* s = sources_[best];
    e.name.assign(s->current.name);
    std::replace(e.name.begin(), e.name.end(), '\0', '/');
    // Under the Windows rule the system takes two names for one file when
    // they upper-case alike, so the archive could not be unpacked there
    // whole. Such names fold alike (and so come out side by side) but for
    // a final sigma.
    if (!s->current.key.empty()) {
        upcased_ = windows_upcase(e.name);
        if (s->current.key != last_key_) {
            last_key_.assign(s->current.key);
            same_fold_.clear();
        }
        for (const auto& [upcased, name] : same_fold_)
            if (upcased == upcased_) throw_one_name(name, e.name);
        if (!final_sigma_.empty()) {
            const auto it = final_sigma_.find(upcased_);
            if (it != final_sigma_.end() && it->second != e.name)
                throw_one_name(it->second, e.name);
        }
        same_fold_.emplace_back(upcased_, e.name);
    }
    e.size = s->current.size;
    if (!s->advance()) sources_.erase(sources_.begin() + static_cast<std::ptrdiff_t>(best));
    return true;
}

std::uint64_t EntryList::count() const {
    std::uint64_t n = 0;
    for (const auto& p : parts_) n += p->count_;
    return n;
}

std::uint64_t EntryList::bytes() const {
    std::uint64_t n = 0;
    for (const auto& p : parts_) n += p->bytes_;
    return n;
}

std::uint64_t EntryList::archive_size() const {
    std::uint64_t n = 8;
    for (const auto& p : parts_) n += p->count_ * 12 + p->names_ + p->bytes_;
    return n;
}

std::size_t EntryList::runs() const {
    std::lock_guard lock(mutex_);
    return runs_.size();
}

}  // namespace varn
