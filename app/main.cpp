// SPDX-License-Identifier: GPL-2.0-or-later
// The personal page program: the questionnaire on the console runtime's window.
#include "console/run_program.h"
#include "page_generator/run_questionnaire.h"

int main() {
    return console::run_program(page_generator::run_questionnaire);
}
