// One entity list through varnet-gen: read without a window, then listed, dumped, or generated
// into its program (and checked), each result printed in the chosen format.
#pragma once

#include "gen_options.h"

#include <iosfwd>

// Answers the exit status (exit_status.h): an unreadable or damaged list and a --selected
// beyond it are usage errors, a program that could not be written an output failure.
int RunListGeneration(const SGenOptions& sOptions, std::ostream& cOut);
