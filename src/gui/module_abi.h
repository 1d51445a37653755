#pragma once
// What the program and the selector module agree on. Both are built together by the same
// compiler, so a C++ string may cross.

#include <string>

// The file name of the module, found in the build folder or in the installed library folder.
inline constexpr const char* kSelectorModuleName = "vorlen-default-apps-selector.so";

// The symbol the program looks up: runs the selector window until it closes. 0 when it opened
// and closed; 1 with *error set when the window could not be opened.
inline constexpr const char* kSelectorEntrySymbol = "vorlen_selector_run";
using SelectorEntry = int (*)(std::string* error);
