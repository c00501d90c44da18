// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace e2e {

// The prefix's screen density (its LogPixels) for as long as it lives; 96 again afterwards.
class PrefixDensity {
public:
    explicit PrefixDensity(int dpi);
    ~PrefixDensity();
    PrefixDensity(const PrefixDensity&) = delete;
    PrefixDensity& operator=(const PrefixDensity&) = delete;
    bool set() const { return set_; }

private:
    bool set_ = false;
};

}  // namespace e2e
