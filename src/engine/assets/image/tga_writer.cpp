#include "engine/assets/image/tga_writer.h"

#include <cstring>

#include "engine/core/io/file_system.h"

namespace {

// Little-endian fields laid one after another into a record of fixed size;
// bytes not written stay zero.
template <int32_t Size>
class FieldWriter {
 public:
  void U8(uint32_t value) { m_bytes[m_at++] = static_cast<uint8_t>(value); }
  void U16(uint32_t value) {
    U8(value & 0xFF);
    U8((value >> 8) & 0xFF);
  }
  void U32(uint32_t value) {
    U16(value & 0xFFFF);
    U16(value >> 16);
  }
  void Zeros(int32_t count) { m_at += count; }
  void Text(const char* text, int32_t count) {
    memcpy(m_bytes + m_at, text, static_cast<size_t>(count));
    m_at += count;
  }
  // Writes the record when every field has been laid.
  void WriteTo(CFile* file) {
    static_assert(Size > 0);
    if (m_at == Size) (void)file->Write(m_bytes, Size);
  }
  int32_t Position() const { return m_at; }

 private:
  uint8_t m_bytes[Size] = {};
  int32_t m_at = 0;
};

constexpr char kSignature[] = "TRUEVISION-XFILE";
constexpr int32_t kAuthorNameBytes = 41;
constexpr int32_t kAuthorCommentBytes = 324;
constexpr int32_t kDateTimeFields = 6;
constexpr int32_t kJobNameBytes = 41;
constexpr int32_t kJobTimeFields = 3;
constexpr int32_t kSoftwareIdBytes = 41;
constexpr uint32_t kGammaNumerator = 11;  // gamma 11 / 5 = 2.2
constexpr uint32_t kGammaDenominator = 5;

void WriteHeader(CFile* file, const paTgaHeader& header) {
  FieldWriter<paTgaWriter::kHeaderBytes> out;
  out.U8(header.m_idLength);
  out.U8(header.m_colourMapType);
  out.U8(header.m_imageType);
  out.U16(header.m_colourMapFirstEntry);
  out.U16(header.m_colourMapLength);
  out.U8(header.m_colourMapEntrySize);
  out.U16(header.m_xOrigin);
  out.U16(header.m_yOrigin);
  out.U16(header.m_width);
  out.U16(header.m_height);
  out.U8(header.m_pixelDepth);
  out.U8(header.m_imageDescriptor);
  out.WriteTo(file);
}

// Row by row: a row of at most 65535 pixels always fits one write, while the
// whole image (up to 16 GiB) need not.
void WritePixels(CFile* file, const void* pixels, const paTgaHeader& header) {
  const int32_t rowBytes = static_cast<int32_t>(header.m_width) * 4;
  if (rowBytes == 0) return;
  const auto* row = static_cast<const uint8_t*>(pixels);
  for (int32_t y = 0; y < header.m_height; ++y, row += rowBytes) (void)file->Write(row, rowBytes);
}

void WriteExtensionArea(CFile* file) {
  FieldWriter<paTgaWriter::kExtensionAreaBytes> out;
  out.U16(paTgaWriter::kExtensionAreaBytes);
  out.Zeros(kAuthorNameBytes);
  out.Zeros(kAuthorCommentBytes);
  out.Zeros(kDateTimeFields * 2);
  out.Zeros(kJobNameBytes);
  out.Zeros(kJobTimeFields * 2);
  out.Zeros(kSoftwareIdBytes);
  out.U16(0);    // software version number
  out.U8(' ');   // and its letter
  out.U32(0);    // key colour
  out.U16(0);    // pixel aspect ratio, numerator
  out.U16(0);    // and denominator
  out.U16(kGammaNumerator);
  out.U16(kGammaDenominator);
  out.U32(0);    // colour-correction table offset
  out.U32(0);    // postage-stamp offset
  out.U32(0);    // scan-line table offset
  out.U8(0);     // attributes type
  out.WriteTo(file);
}

void WriteFooter(CFile* file, uint32_t extensionAreaOffset) {
  FieldWriter<paTgaWriter::kFooterBytes> out;
  out.U32(extensionAreaOffset);
  out.U32(0);  // developer directory offset
  out.Text(kSignature, static_cast<int32_t>(sizeof(kSignature) - 1));
  out.U8('.');
  out.U8(0);
  out.WriteTo(file);
}

}  // namespace

void paTgaWriter::Write(CFile* file, const void* pixels, const paTgaHeader& header) {
  if (!file || !file->GetOwner()) return;
  if (!pixels && header.m_width > 0 && header.m_height > 0) return;
  WriteHeader(file, header);
  WritePixels(file, pixels, header);
  // The extension area begins where the file ends now.
  const int64_t extensionAreaOffset = file->GetOwner()->GetSize(file);
  WriteExtensionArea(file);
  WriteFooter(file, static_cast<uint32_t>(extensionAreaOffset));
}
