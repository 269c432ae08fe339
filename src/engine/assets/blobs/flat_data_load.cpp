#include "engine/assets/blobs/flat_data_load.h"

#include <cstdarg>
#include <cstdio>

#include "engine/assets/blobs/blob_manager.h"
#include "engine/core/malloc/heap.h"
#include "engine/core/text/fixed_string.h"
#include "platform/windows/thread.h"

namespace paFlatData {
namespace {

using paFlatFileName = paFixedStringOf<513>;

// Both blocks are whole files; a flat block's offsets are 32-bit words,
// and its check refuses anything longer anyway.
struct paFlatFileRead {
  paFlatFileName name;
  uint8_t* bytes = nullptr;
  uint32_t size = 0;
  paBlobReadRequest request;
  int32_t answer = 0;

  ~paFlatFileRead() {
    if (bytes) paHeap::Free(bytes);
  }
};

bool Refuse(paFlatDataReason* reason, const char* format, ...) __attribute__((format(printf, 2, 3)));

bool Refuse(paFlatDataReason* reason, const char* format, ...) {
  if (!reason) return false;
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(reason->m_text, sizeof(reason->m_text), format, arguments);
  va_end(arguments);
  return false;
}

// Queues the read of the whole file into a buffer of its size.
bool StartRead(paBlobManager& blobs, paFlatFileRead& file, paFlatDataReason* reason) {
  if (!blobs.GetIndex().Contains(file.name.GetText())) {
    return Refuse(reason, "flat data \"%s\" is not in the data packs", file.name.GetText());
  }
  uint32_t size2 = 0;
  blobs.GetIndex().GetSizes(file.name.GetText(), &file.size, &size2);
  // An empty block would be refused by its check; a buffer of one byte keeps
  // the read's destination real.
  file.bytes = static_cast<uint8_t*>(paTryAllocAligned(file.size ? file.size : 1, 16));
  if (!file.bytes) return Refuse(reason, "flat data \"%s\": no memory for %u bytes", file.name.GetText(), file.size);
  blobs.RequestReadInto(file.request, file.name.GetText(), file.bytes, file.size, nullptr, 0, false, 0, 0);
  return true;
}

}  // namespace

uint8_t* Load(lua_State* state, paBlobManager& blobs, const char* name, paFlatDataReason* reason) {
  paFlatFileRead files[2];
  files[0].name.Format("%s%s", name, ".blob");
  files[1].name.Format("%s%s", name, ".init.blob");
  // A file that cannot be queued still lets the other's read finish before
  // its buffer is freed.
  bool queued = true;
  for (paFlatFileRead& file : files) {
    queued = queued && StartRead(blobs, file, reason);
  }

  // Start-up has nothing else to do meanwhile; the reads end (delivered or
  // failed) because the reader refuses short and damaged data.
  while (files[0].answer == 0 || files[1].answer == 0) {
    platform::Sleep(1);
    for (paFlatFileRead& file : files) {
      if (file.answer == 0) file.answer = file.request.Poll();
    }
  }
  if (!queued) return nullptr;
  for (const paFlatFileRead& file : files) {
    if (file.answer != 1) {
      Refuse(reason, "flat data \"%s\" could not be read", file.name.GetText());
      return nullptr;
    }
  }

  paFlatDataReason why;
  if (!FixUp(state, files[0].bytes, files[0].size, files[1].bytes, files[1].size, &why)) {
    Refuse(reason, "flat data \"%s\": %s", files[0].name.GetText(), why.m_text);
    return nullptr;
  }
  Publish(state, files[0].bytes);
  uint8_t* main = files[0].bytes;
  files[0].bytes = nullptr;
  return main;
}

void Unload(uint8_t* main) {
  if (!main) return;
  Shutdown();
  paHeap::Free(main);
}

}  // namespace paFlatData
