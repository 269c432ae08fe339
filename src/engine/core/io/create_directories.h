#pragma once

// Creates every missing folder of `path` ('\' or '/' between folders, as the
// platform takes either), from the outermost missing one inwards; does
// nothing to folders that exist. True when the path names a folder
// afterwards; false when a folder could not be made, a part of the path is a
// file, or the path is too long for the platform.
[[nodiscard]] bool paCreateDirectories(const char* path);
