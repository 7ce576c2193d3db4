#include "support/missing.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace varn::test {

bool all_required() {
    const char* v = std::getenv("VARN_REQUIRE_ALL");
    return v != nullptr && std::strcmp(v, "1") == 0;
}

::testing::TestPartResult::Type missing_result() {
    return all_required() ? ::testing::TestPartResult::kFatalFailure
                          : ::testing::TestPartResult::kSkip;
}

const char* missing_message() {
    return all_required() ? "Missing here, and VARN_REQUIRE_ALL=1 requires every test to run"
                          : "Skipped: missing here";
}

void missing_case(std::string_view case_name, std::string_view what) {
    if (all_required()) {
        ADD_FAILURE() << case_name << ": missing here, and VARN_REQUIRE_ALL=1 requires every "
                      << "case to run: " << what;
        return;
    }
    std::printf("[ skipped  ] %.*s: missing here: %.*s\n", static_cast<int>(case_name.size()),
                case_name.data(), static_cast<int>(what.size()), what.data());
}

}  // namespace varn::test
