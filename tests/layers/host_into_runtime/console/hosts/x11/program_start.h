// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A host that reaches past the seam into the runtime's Console: the layer check must refuse it.
#include "console/runtime/console.h"
