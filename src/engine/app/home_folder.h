#pragma once

#include "engine/core/text/fixed_string.h"
#include "engine/core/text/string.h"

class CIGameConstants;

// The user data folder: the folder under which the user's saved data lives
// (here $XDG_DATA_HOME, else ~/.local/share) with the product's name below
// it. Paths are built in a fixed string of 261 characters (longer text is
// cut) and every missing folder on the way is created.
//
//   paString home = CHomeFolder::GetPath(constants);   // ".../Decider"
//   paFixedString marker(home);
//   marker.AppendPath("a.dat", '\\');
namespace CHomeFolder {

// The root the product's folder goes below ("" when it cannot be found).
void GetRoot(paFixedString& root);
// Builds the product's folder path into `path` and creates its folders.
void Create(const CIGameConstants& constants, paFixedString& path);
// The same path, its folders created, as an interned string.
paString GetPath(const CIGameConstants& constants);
// Joins `root` and `name` with exactly one '\' between them.
void Join(paFixedString& path, const char* root, const char* name);

}  // namespace CHomeFolder
