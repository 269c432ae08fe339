#include "engine/assets/blobs/blob_name_hash.h"

paBlobStoredName paBlobStoredFileName(uint64_t hash) {
  paBlobStoredName name;
  name.Format("%02x/%014llx", static_cast<unsigned>(hash >> 56),
              static_cast<unsigned long long>(hash & 0x00FFFFFFFFFFFFFFull));
  return name;
}
