// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/every_kind/every_kind.h"

#include "support/skip.h"

namespace e2e {

std::string missing_for(Kind kind) {
    if (kind == Kind::wine && (windows_program().empty() || wine_prefix().empty()))
        return "scripts/test-windows names the .exe (PERSONAL_PAGE_EXE) and the Wine prefix "
               "(WINEPREFIX)";
    return {};
}

void EveryKind::SetUp() {
    if (const std::string missing = missing_for(GetParam()); !missing.empty())
        SKIP_OR_FAIL_IN_CI(missing);
}

std::string kind_label(const testing::TestParamInfo<Kind>& info) {
    return kind_name(info.param);
}

namespace {

std::string stop_name(Stop stop) {
    switch (stop) {
        case Stop::close:
            return "Close";
        case Stop::ctrl_break:
            return "CtrlBreak";
        case Stop::sigterm:
            return "Sigterm";
        case Stop::log_off:
            return "LogOff";
    }
    return "?";
}

}  // namespace

void PrintTo(const StopRow& row, std::ostream* out) {
    *out << kind_name(row.kind) << " " << stop_name(row.stop);
}

std::string stop_label(const testing::TestParamInfo<StopRow>& info) {
    return kind_name(info.param.kind) + "_" + stop_name(info.param.stop);
}

void StopDuringAQuestion::SetUp() {
    if (const std::string missing = missing_for(GetParam().kind); !missing.empty())
        SKIP_OR_FAIL_IN_CI(missing);
}

}  // namespace e2e
