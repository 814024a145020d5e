// The exit status of varnet-check, which scripts rely on. With several files the highest
// status of any file is the run's.
#pragma once

inline constexpr int kExitPassed = 0;       // every verdict true and no error reported; with
                                            // --compare, the two paths agree
inline constexpr int kExitFailed = 1;       // some verdict false or some error reported; with
                                            // --compare, the paths differ
inline constexpr int kExitUsageError = 2;   // a usage error, or an input that could not be read
inline constexpr int kExitOutputFailed = 3; // an output (--convert, --report, --dxf, --plot,
                                            // --plot-file) could not be written

// The help's words for the rule above; README says the same.
inline constexpr const char* kExitStatusHelp =
    "Exit status:\n"
    "  0  every verdict true and no error-level message\n"
    "  1  some verdict false, or some error-level message\n"
    "  2  a usage error, or an input that could not be read\n"
    "  3  an output (--convert, --report, --dxf, --plot, --plot-file) that could not be "
    "written\n"
    "With several files the highest status counts. With --compare, 0 when the two tool paths "
    "agree within 0.01 mm and 1 when they differ, whatever the messages.";
