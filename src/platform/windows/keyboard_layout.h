#pragma once

// The name of the active keyboard layout as the system gives it: eight
// hexadecimal digits, the low four the language ("00000409" United States
// English, "00000407" German). By default "00000409"; a test sets another,
// or none to make the read fail.
//
//   char name[9];
//   if (platform::GetKeyboardLayoutName(name)) { ... }
//
// One lock guards the name.
namespace platform {

// Copies the name, zero-terminated, into `name`; false, `name` untouched,
// when no name can be read.
[[nodiscard]] bool GetKeyboardLayoutName(char (&name)[9]);

// Control: the name the next reads give (at most 8 characters are kept),
// null to make them fail; and back to "00000409".
void SetKeyboardLayoutName(const char* name);
void ResetKeyboardLayout();

}  // namespace platform
