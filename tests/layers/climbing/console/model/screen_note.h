// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A model header that reaches up into the runtime: the layer check must refuse it.
#include "console/runtime/console.h"
