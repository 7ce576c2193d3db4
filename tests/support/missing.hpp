// Tests that need something this machine may lack (a FAT file system through
// FUSE, a tmpfs it may mount, root, symbolic links, ...) skip where it is
// missing, saying what: through VARN_SKIP_MISSING, never GTEST_SKIP, which is
// only for a test that has no meaning on this platform or build. Where every
// test must run, as on the CI machine, VARN_REQUIRE_ALL=1 in the environment
// makes such a skip a failure. README.md lists which tests need what.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

namespace varn::test {

// Whether this run requires everything a test may need (VARN_REQUIRE_ALL=1).
[[nodiscard]] bool all_required();

// What a missing prerequisite makes of a test: a skip, or where everything
// is required, a failure; and the words that begin its message.
[[nodiscard]] ::testing::TestPartResult::Type missing_result();
[[nodiscard]] const char* missing_message();

// For one case of a table that needs what is missing: where everything is
// required, a failure (the other cases still run); else a note on standard
// output, and the caller passes the case over.
void missing_case(std::string_view case_name, std::string_view what);

}  // namespace varn::test

// Ends the running test (or the helper function it is in, as a fatal
// assertion would) for lack of what the message streamed after it names:
//   if (!fat.mounted()) VARN_SKIP_MISSING() << "fusefat cannot mount here";
#define VARN_SKIP_MISSING() \
    return GTEST_MESSAGE_(::varn::test::missing_message(), ::varn::test::missing_result())
