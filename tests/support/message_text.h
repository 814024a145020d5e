// The message-list lines the engine and the check write, as tests expect them.
#pragma once

#include <string>

inline std::string Error(int iLine, const std::string& sText) {
    return "   Error in line " + std::to_string(iLine) + ": " + sText;
}
inline std::string Warning(int iLine, const std::string& sText) {
    return "Warning for line " + std::to_string(iLine) + ": " + sText;
}
inline std::string Info(int iLine, const std::string& sText) {
    return " Info about line " + std::to_string(iLine) + ": " + sText;
}
