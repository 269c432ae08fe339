#include "engine/assets/image/user_image.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <lua.hpp>

#include "engine/assets/image/image_codec.h"
#include "engine/core/io/file_system.h"
#include "engine/luabind/core/core_stack.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_object_lifetime.h"

namespace {

constexpr uint8_t kBamMagic[4] = {'B', 'A', 'M', 0};

uint32_t ReadU32(const uint8_t* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Whether [offset, offset + length) lies inside `size` bytes, without
// overflow.
bool PartFits(uint32_t offset, uint32_t length, uint32_t size) { return offset <= size && length <= size - offset; }

// Reads the whole file into `bytes`; false when a read stops short.
bool ReadWhole(CFile* file, paDataBuffer& bytes) {
  uint32_t done = 0;
  while (done < bytes.GetSize()) {
    const int32_t read = file->Read(bytes.GetData() + done, static_cast<int32_t>(bytes.GetSize() - done));
    if (read <= 0) return false;
    done += static_cast<uint32_t>(read);
  }
  return true;
}

// Swaps row i and row height - 1 - i for every i below height / 2.
void FlipRows(uint8_t* pixels, int32_t width, int32_t height) {
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  for (int32_t i = 0; i < height / 2; ++i) {
    uint8_t* top = pixels + rowBytes * static_cast<size_t>(i);
    std::swap_ranges(top, top + rowBytes, pixels + rowBytes * static_cast<size_t>(height - 1 - i));
  }
}

bool IsResizeSide(int32_t side) { return side >= 0 && side <= paImageCodec::kMaxSide; }

// One size made from the raw pixels, already copied into `image`: resized
// when both sides are given, then encoded within the budget.
bool FinishSize(paImage& image, int32_t width, int32_t height, int32_t budget) {
  if (width != 0 && height != 0 && !image.Resize(width, height)) return false;
  return image.EncodeWithinBudget(budget) >= 0;
}

}  // namespace

CImage::~CImage() {
  m_small.Free();
  m_large.Free();
}

CImage* CImage::LoadFromFile(CFileSystem& files, const char* path) {
  CFile* file = files.Open(path, false, kFileModeRead);
  if (!file) return nullptr;
  CFileSystem& owner = file->GetOwner() ? *file->GetOwner() : files;
  const int64_t size = owner.GetSize(file);
  paDataBuffer bytes;
  const bool read = size >= 0 && size <= kMaxFileBytes && bytes.TryAllocate(static_cast<uint32_t>(size)) &&
                    ReadWhole(file, bytes);
  static_cast<void>(file->Close());  // the bytes are read, or refused either way
  if (!read) return nullptr;

  auto* image = new CImage();
  if (!image->m_large.LoadFromMemory(bytes.GetData(), bytes.GetSize(), kLargeSide, kLargeSide, kLargeBudget) ||
      !image->m_small.ResampleFrom(image->m_large, kSmallSide, kSmallSide)) {
    delete image;
    return nullptr;
  }
  static_cast<void>(image->m_small.EncodeWithinBudget(kSmallBudget));
  return image;
}

CImage* CImage::LoadBam(const paUuid& id, const uint8_t* bytes, uint32_t length) {
  if (!bytes || length < kBamHeaderBytes || memcmp(bytes, kBamMagic, sizeof(kBamMagic)) != 0) return nullptr;
  const uint32_t largeOffset = ReadU32(bytes + 8);
  const uint32_t largeLength = ReadU32(bytes + 12);
  const uint32_t smallOffset = ReadU32(bytes + 16);
  const uint32_t smallLength = ReadU32(bytes + 20);
  if (!PartFits(largeOffset, largeLength, length) || !PartFits(smallOffset, smallLength, length)) return nullptr;
  // A part's length is its budget, which counts in 32 signed bits.
  if (largeLength > INT32_MAX || smallLength > INT32_MAX) return nullptr;

  auto* image = new CImage();
  image->m_id = id;
  // A part that does not decode leaves its size empty; the other still loads.
  static_cast<void>(image->m_large.LoadFromMemory(bytes + largeOffset, largeLength, 0, 0,
                                                  static_cast<int32_t>(largeLength)));
  static_cast<void>(image->m_small.LoadFromMemory(bytes + smallOffset, smallLength, 0, 0,
                                                  static_cast<int32_t>(smallLength)));
  return image;
}

bool CImage::FillFromRawImage(const paUuid& id, paDataBuffer& raw, int32_t width, int32_t height, int32_t largeWidth,
                              int32_t largeHeight, int32_t largeBudget, int32_t smallWidth, int32_t smallHeight,
                              int32_t smallBudget, bool flip) {
  if (!paImageCodec::IsAllowedSize(width, height) || !IsResizeSide(largeWidth) || !IsResizeSide(largeHeight) ||
      !IsResizeSide(smallWidth) || !IsResizeSide(smallHeight) || largeBudget < 1 || smallBudget < 1) {
    return false;
  }
  if (!raw.GetData() || raw.GetSize() < paImageCodec::PixelBytes(width, height)) return false;

  // Both sizes are built aside and moved in at the end: `raw` may be this
  // image's own small pixels (a script's "getSmallImageData").
  paImage large;
  paImage small;
  if (!large.m_pixels.TryAllocate(raw.GetSize()) || !small.m_pixels.TryAllocate(raw.GetSize())) return false;
  if (flip) FlipRows(raw.GetData(), width, height);
  memcpy(large.m_pixels.GetData(), raw.GetData(), raw.GetSize());
  memcpy(small.m_pixels.GetData(), raw.GetData(), raw.GetSize());
  large.m_width = small.m_width = width;
  large.m_height = small.m_height = height;
  if (!FinishSize(large, largeWidth, largeHeight, largeBudget) ||
      !FinishSize(small, smallWidth, smallHeight, smallBudget)) {
    return false;
  }
  m_id = id;
  m_large.MoveFrom(large);
  m_small.MoveFrom(small);
  return true;
}

// ---- Lua face ---------------------------------------------------------------

namespace {

constinit paLuaClassRecord s_imageRecord;

}  // namespace

template <>
struct paLuaClassOf<CImage> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_imageRecord; }
};

namespace {

using Side = paLuaIntegerIn<1, paImageCodec::kMaxSide>;
// 0 keeps the raw side.
using ResizeSide = paLuaIntegerIn<0, paImageCodec::kMaxSide>;
using Budget = paLuaIntegerIn<1, INT32_MAX>;

// img:fillFromRawImage(id, raw, width, height, largeWidth, largeHeight,
// largeBudget, smallWidth, smallHeight, smallBudget, flip).
void FillFromRawImage(lua_State* state, CImage& image, paUuid id, paDataBuffer& raw, Side width, Side height,
                      ResizeSide largeWidth, ResizeSide largeHeight, Budget largeBudget, ResizeSide smallWidth,
                      ResizeSide smallHeight, Budget smallBudget, bool flip) {
  const auto w = static_cast<int32_t>(width.m_value);
  const auto h = static_cast<int32_t>(height.m_value);
  const uint32_t needed = paImageCodec::PixelBytes(w, h);
  if (!raw.GetData() || raw.GetSize() < needed) {
    luaL_error(state, "raw image of %d x %d needs %u bytes, the buffer holds %u", w, h, needed, raw.GetSize());
  }
  if (!image.FillFromRawImage(id, raw, w, h, static_cast<int32_t>(largeWidth.m_value),
                              static_cast<int32_t>(largeHeight.m_value), static_cast<int32_t>(largeBudget.m_value),
                              static_cast<int32_t>(smallWidth.m_value), static_cast<int32_t>(smallHeight.m_value),
                              static_cast<int32_t>(smallBudget.m_value), flip)) {
    luaL_error(state, "not enough memory for an image of %d x %d", w, h);
  }
}

// The small pixels by reference, not a copy: the reference keeps the image
// alive while a script holds it, and is the image's to free.
int GetSmallImageData(lua_State* state) {
  CImage& image = paLuaStack<CImage&>::Get(state, 1);
  return paLua::PushMemberReference(state, 1, paLua::GetDataBufferRecord(), &image.m_small.m_pixels);
}

void RegisterImage(lua_State* state) {
  paLua::OwnedClass<CImage>(state, &s_imageRecord, "CImage")
      .Method<&FillFromRawImage>("fillFromRawImage")
      .Method<&CImage::HasLargeImageData>("hasLargeImageData")
      .Method("getSmallImageData", GetSmallImageData)
      .End();
}

paLuaBinder s_imageBinder(&RegisterImage);

}  // namespace

paLuaClassRecord* paLua::GetImageRecord() { return &s_imageRecord; }
