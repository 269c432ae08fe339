#pragma once

// The development alert: a message box with the caption "Alert - Press OK to
// ignore, Cancel to break", the buttons OK and Cancel and the warning icon,
// over the text formatted into 4096 characters. Answers true for OK; false
// for Cancel, and at once, without a box, while alerts are suppressed.
//
//   while (!started && paAlert("%s", errorText)) { ...try again... }
bool paAlert(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Whether alerts are suppressed (off unless set).
void paSetAlertsSuppressed(bool suppressed);
bool paAreAlertsSuppressed();
