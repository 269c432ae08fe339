#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <lua.hpp>

#include "engine/assets/image/user_image.h"
#include "engine/assets/image/image_test_support.h"
#include "engine/core/bytes/data_buffer.h"
#include "engine/luabind/core/core_object_bindings.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

// Every linked binder registered, as at start-up; "raw" is a 4 x 4 pattern
// and "id" an id, both held here.
class UserImageLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    m_raw.Assign(m_pattern.data(), static_cast<uint32_t>(m_pattern.size()));
    SetGlobalObject("raw", *paLua::GetDataBufferRecord(), &m_raw);
    SetGlobalObject("id", *paLua::GetUuidRecord(), &m_id);
  }

  const paTestBytes m_pattern = paTestPattern(4, 4);
  paDataBuffer m_raw;
  paUuid m_id{0x1234, 0x5678};
};

TEST_F(UserImageLuaTest, FillKeepsTheRawSizeWithoutLargeSidesAndFlipsTheCallersBuffer) {
  CImage image;
  SetGlobalObject("img", *paLua::GetImageRecord(), &image);
  EXPECT_TRUE(Returns("return img:hasLargeImageData()", {false}));
  ASSERT_TRUE(Runs("img:fillFromRawImage(id, raw, 4, 4, 0, 8, 100000, 2, 2, 100000, true)"));
  EXPECT_TRUE(Returns("return img:hasLargeImageData(), img:getSmallImageData().size", {true, 16}));
  EXPECT_EQ(image.m_id.m_low, 0x1234u);
  EXPECT_EQ(image.m_large.m_width, 4);  // largeWidth 0: the raw size
  EXPECT_EQ(image.m_large.m_height, 4);
  EXPECT_GT(image.m_large.m_encodedSize, 0);
  EXPECT_EQ(image.m_small.m_width, 2);

  // The caller's buffer is upside down afterwards, and so is the copy.
  const size_t row = 4 * 4;
  for (size_t y = 0; y < 4; ++y) {
    EXPECT_EQ(memcmp(m_raw.GetData() + y * row, m_pattern.data() + (3 - y) * row, row), 0) << y;
    EXPECT_EQ(memcmp(image.m_large.m_pixels.GetData() + y * row, m_raw.GetData() + y * row, row), 0) << y;
  }
}

TEST_F(UserImageLuaTest, FillRefusesBadArguments) {
  ASSERT_TRUE(Runs("img = CImage() short = CDataBuffer(63)"));
  ExpectErrors({
      {"img:fillFromRawImage(id, short, 4, 4, 0, 0, 1000, 0, 0, 1000, false)", "needs 64 bytes, the buffer holds 63"},
      {"img:fillFromRawImage(id, CDataBuffer(0), 1, 1, 0, 0, 1000, 0, 0, 1000, false)", "needs 4 bytes"},
      {"img:fillFromRawImage(id, raw, 0, 4, 0, 0, 1000, 0, 0, 1000, false)", "expected an integer from 1 to 8192"},
      {"img:fillFromRawImage(id, raw, 4, 8193, 0, 0, 1000, 0, 0, 1000, false)", "expected an integer from 1 to 8192"},
      {"img:fillFromRawImage(id, raw, 4, 4, -1, 4, 1000, 0, 0, 1000, false)", "expected an integer from 0 to 8192"},
      {"img:fillFromRawImage(id, raw, 4, 4, 0, 0, 1000, 9000, 4, 1000, false)", "expected an integer from 0 to 8192"},
      {"img:fillFromRawImage(id, raw, 4, 4, 0, 0, 0, 0, 0, 1000, false)", "expected an integer from 1"},
      {"img:fillFromRawImage(id, raw, 4, 4, 0, 0, 1000, 0, 0, -5, false)", "expected an integer from 1"},
      {"img:fillFromRawImage(raw, raw, 4, 4, 0, 0, 1000, 0, 0, 1000, false)", "CUuid"},
  });
  // Nothing was flipped or filled by a refused call.
  EXPECT_EQ(memcmp(m_raw.GetData(), m_pattern.data(), m_pattern.size()), 0);
  EXPECT_TRUE(Returns("return img:hasLargeImageData()", {false}));
}

TEST_F(UserImageLuaTest, SmallImageDataIsAViewThatKeepsTheImageAlive) {
  ASSERT_TRUE(Runs(R"(
    local img = CImage()
    img:fillFromRawImage(id, raw, 4, 4, 0, 0, 100000, 2, 2, 100000, false)
    view = img:getSmallImageData()
  )"));
  FullGc();
  FullGc();
  // The image is gone from every script variable but the view still reads
  // its pixels (the first is the pattern's opaque corner, resampled).
  EXPECT_TRUE(Returns("return view.size, view:getBuffer() ~= nil", {16, true}));
  EXPECT_TRUE(Fails("view:dispose()", ""));

  // A view of an image's own small pixels as the raw input of its next fill,
  // and a view whose block a script swapped for a shorter one.
  ASSERT_TRUE(Runs(R"(
    local img = CImage()
    img:fillFromRawImage(id, raw, 4, 4, 0, 0, 100000, 4, 4, 100000, false)
    img:fillFromRawImage(id, img:getSmallImageData(), 4, 4, 2, 2, 100000, 4, 4, 100000, true)
    assert(img:getSmallImageData().size == 64)
    img:getSmallImageData():stealBuffer(CDataBuffer(3))
    assert(img:getSmallImageData().size == 3)
  )"));
  FullGc();
}

}  // namespace
