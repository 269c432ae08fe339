#pragma once

#include "engine/core/text/fixed_string.h"
#include "engine/core/text/string.h"

// The naming of a counted array, shared by the schema side that adds one
// (paSerialisableContext) and the blob side that reads and writes one
// (paSerialisedObject). A counted array is two fields: its name + "Count"
// (one "u16", the elements in use) and its name + "Values" (up to a fixed
// number of elements).
struct paCountedArray {
  static constexpr const char* kCountSuffix = "Count";
  static constexpr const char* kValuesSuffix = "Values";

  // A field name made in a 261-byte fixed string: the array's name with the
  // suffix appended as far as room remains.
  static paFixedString MakeFieldName(paStringView name, const char* suffix) {
    paFixedString fieldName;
    fieldName.AssignView(name);
    fieldName.Append(suffix);
    return fieldName;
  }
};
