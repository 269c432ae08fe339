#include "engine/core/bytes/sha256.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::string DigestText(const void* bytes, size_t length) {
  paSha256 hasher;
  hasher.Update(bytes, length);
  paSha256Digest digest;
  hasher.Finalise(&digest);
  return digest.ToString().GetText();
}

std::string DigestText(const std::string& message) { return DigestText(message.data(), message.size()); }

TEST(Sha256, PublishedDigests) {
  struct Case {
    std::string message;
    const char* digest;
  };
  const Case cases[] = {
      {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
      {"abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrs"
       "mnopqrstnopqrstu",
       "CF5B16A778AF8380036CE59E7B0492370B249B11E8F07A51AFAC45037AFEE9D1"},
      {std::string(1000000, 'a'), "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DigestText(c.message), c.digest) << "message of " << c.message.size() << " bytes";
  }
}

// Lengths either side of where the padding and the bit count stop fitting in
// the last block, and of the block boundaries.
TEST(Sha256, PaddingAtBlockBoundaries) {
  struct Case {
    size_t length;
    const char* digest;
  };
  const Case cases[] = {
      {55, "9F4390F8D30C2DD92EC9F095B65E2B9AE9B0A925A5258E241C9F1E910F734318"},
      {56, "B35439A4AC6F0948B6D6F9E3C6AF0F5F590CE20F1BDE7090EF7970686EC6738A"},
      {63, "7D3E74A05D7DB15BCE4AD9EC0658EA98E3F06EEECF16B4C6FFF2DA457DDC2F34"},
      {64, "FFE054FE7AE0CB6DC65C3AF9B61D5209F439851DB43D0BA5997337DF154668EB"},
      {65, "635361C48BB9EAB14198E76EA8AB7F1A41685D6AD62AA9146D301D4F17EB0AE0"},
      {119, "31EBA51C313A5C08226ADF18D4A359CFDFD8D2E816B13F4AF952F7EA6584DCFB"},
      {120, "2F3D335432C70B580AF0E8E1B3674A7C020D683AA5F73AAAEDFDC55AF904C21C"},
      {128, "6836CF13BAC400E9105071CD6AF47084DFACAD4E5E302C94BFED24E013AFB73E"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DigestText(std::string(c.length, 'a')), c.digest) << c.length << " bytes";
  }
}

std::vector<uint8_t> PatternMessage(size_t length) {
  std::vector<uint8_t> message(length);
  for (size_t i = 0; i < length; ++i) message[i] = static_cast<uint8_t>(i * 31 + 7);
  return message;
}

constexpr const char* kPatternDigest = "44CAE5223D431CAED4A9E32271D6ABF17C3F2F4ABAC45FCDB48A99FCC6072A09";

// Every way of cutting a message of a few blocks into two or three updates
// (including empty ones) gives the digest of the whole.
TEST(Sha256, UpdatesSplitAnywhereGiveTheSameDigest) {
  const std::vector<uint8_t> message = PatternMessage(200);
  ASSERT_EQ(DigestText(message.data(), message.size()), kPatternDigest);
  for (size_t first = 0; first <= message.size(); ++first) {
    for (size_t second = first; second <= message.size(); second += 13) {
      paSha256 hasher;
      hasher.Update(message.data(), first);
      hasher.Update(message.data() + first, second - first);
      hasher.Update(message.data() + second, message.size() - second);
      paSha256Digest digest;
      hasher.Finalise(&digest);
      ASSERT_EQ(std::string(digest.ToString().GetText()), kPatternDigest)
          << "cut at " << first << " and " << second;
    }
  }
}

TEST(Sha256, OneByteUpdatesMatchOneUpdate) {
  const std::vector<uint8_t> message = PatternMessage(100);
  paSha256 whole;
  whole.Update(message.data(), message.size());
  paSha256 bytewise;
  for (uint8_t byte : message) bytewise.Update(&byte, 1);
  paSha256Digest a, b;
  whole.Finalise(&a);
  bytewise.Finalise(&b);
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a.IsDefault());
}

TEST(Sha256, FinaliseZeroesTheContextWithOrWithoutADestination) {
  const std::vector<uint8_t> message = PatternMessage(70);
  for (bool withDestination : {true, false}) {
    paSha256 hasher;
    hasher.Update(message.data(), message.size());
    paSha256Digest digest;
    hasher.Finalise(withDestination ? &digest : nullptr);
    const auto* bytes = reinterpret_cast<const uint8_t*>(hasher.GetContext());
    for (size_t i = 0; i < sizeof(paSha256Context); ++i) {
      ASSERT_EQ(bytes[i], 0) << "byte " << i << (withDestination ? " with" : " without") << " destination";
    }
    EXPECT_EQ(digest.IsDefault(), !withDestination);
  }
}

// The two kernels must agree on arbitrary states and blocks, so the portable
// one stays correct on machines whose digests come from the instructions.
TEST(Sha256, KernelsAgree) {
  if (!paSha256Kernel::HasShaInstructions()) GTEST_SKIP() << "no SHA instructions on this processor";
  std::mt19937 random(12345);
  for (size_t blocks = 1; blocks <= 9; ++blocks) {
    for (int trial = 0; trial < 20; ++trial) {
      uint32_t portable[8], instructions[8];
      for (int i = 0; i < 8; ++i) portable[i] = instructions[i] = random();
      std::vector<uint8_t> data(blocks * paSha256Context::kBlockBytes);
      for (uint8_t& byte : data) byte = static_cast<uint8_t>(random());
      paSha256Kernel::Portable(portable, data.data(), blocks);
      paSha256Kernel::ShaInstructions(instructions, data.data(), blocks);
      ASSERT_EQ(0, memcmp(portable, instructions, sizeof(portable))) << blocks << " blocks, trial " << trial;
    }
  }
}

TEST(Sha256Digest, DefaultEqualityAndText) {
  paSha256Digest zero;
  EXPECT_TRUE(zero.IsDefault());
  EXPECT_EQ(std::string(zero.ToString().GetText()), std::string(64, '0'));
  for (size_t i = 0; i < paSha256Digest::kBytes; ++i) {
    paSha256Digest one;
    one.m_bytes[i] = 0x01;
    EXPECT_FALSE(one.IsDefault()) << "byte " << i;
    EXPECT_FALSE(one == zero) << "byte " << i;
    paSha256Digest same = one;
    EXPECT_TRUE(same == one);
  }
  paSha256Digest mixed;
  for (size_t i = 0; i < paSha256Digest::kBytes; ++i) mixed.m_bytes[i] = static_cast<uint8_t>(i * 8 + 0x0A);
  EXPECT_EQ(std::string(mixed.ToString().GetText()),
            "0A121A222A323A424A525A626A727A828A929AA2AAB2BAC2CAD2DAE2EAF2FA02");
}

}  // namespace
