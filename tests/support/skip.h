// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdlib>
#include <string_view>

#include <gtest/gtest.h>

namespace testing_support {

// Whether the tests run in CI (CI=true), where nothing the tests need may be missing.
inline bool in_ci() {
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

}  // namespace testing_support

// Skips the test when something it needs cannot be had on this machine; in CI that is a
// failure, so that a test that never ran cannot pass for one that did.
#define SKIP_OR_FAIL_IN_CI(message)                      \
    do {                                                 \
        if (::testing_support::in_ci()) {                \
            GTEST_FAIL() << "needed in CI: " << message; \
        } else {                                         \
            GTEST_SKIP() << message;                     \
        }                                                \
    } while (false)
