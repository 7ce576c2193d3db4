// What a test that lacks something on this machine becomes: a skip naming
// what is missing, or, where every test must run (VARN_REQUIRE_ALL=1, as on
// the CI machine), a failure.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/missing.hpp"

namespace varn::test {
namespace {

// Sets (or with no value, removes) an environment variable for as long as
// it lives, then puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~ScopedEnv() { set(old_ ? old_->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const char* value) {
#ifdef _WIN32
        _putenv_s(name_.c_str(), value ? value : "");
#else
        if (value)
            ::setenv(name_.c_str(), value, 1);
        else
            ::unsetenv(name_.c_str());
#endif
    }

    std::string name_;
    std::optional<std::string> old_;
};

// A test body that finds no FAT file system here.
void lacks_fat(bool& went_on) {
    VARN_SKIP_MISSING() << "a FAT file system (fusefat)";
    went_on = true;
}

TEST(Missing, SkipsOrFailsWhereEverythingIsRequired) {
    struct Case {
        const char* value;  // of VARN_REQUIRE_ALL; null: unset
        bool required;
    };
    const Case cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? std::string("VARN_REQUIRE_ALL=") + c.value : "unset");
        const ScopedEnv env("VARN_REQUIRE_ALL", c.value);
        EXPECT_EQ(all_required(), c.required);
        ::testing::TestPartResultArray results;
        bool went_on = false;
        {
            const ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &results);
            lacks_fat(went_on);
            missing_case("on a small disk", "a tmpfs");
        }
        EXPECT_FALSE(went_on);
        ASSERT_EQ(results.size(), c.required ? 2 : 1);
        const ::testing::TestPartResult& whole = results.GetTestPartResult(0);
        EXPECT_EQ(whole.type(), c.required ? ::testing::TestPartResult::kFatalFailure
                                           : ::testing::TestPartResult::kSkip);
        EXPECT_NE(std::string(whole.message()).find("a FAT file system (fusefat)"),
                  std::string::npos)
            << whole.message();
        if (c.required) {
            // One case of a table fails, and the test goes on with the others.
            const ::testing::TestPartResult& one = results.GetTestPartResult(1);
            EXPECT_EQ(one.type(), ::testing::TestPartResult::kNonFatalFailure);
            EXPECT_NE(std::string(one.message()).find("on a small disk"), std::string::npos)
                << one.message();
        }
    }
}

}  // namespace
}  // namespace varn::test
